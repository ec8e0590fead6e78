#include "audio/MicrophoneSmartphoneManager.h"

#include <algorithm>
#include <cmath>

#include "app/IErrorSink.h"
#include "audio/MathV.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"

namespace {

std::function<int()>& RateProvider() {
  static std::function<int()> provider;
  return provider;
}

struct ToneTable {
  std::vector<float> samples;
  float peak = 0.0f;          // MathV::MaxAbs of the samples
  std::uint64_t version = 0;  // counts the rewrites
  // The parameters the table was written for: it is written again only when one changes.
  int sampling = 0;
  int frequency = 0;
  float threshold = 0.0f;
  bool written = false;
};

ToneTable& Tone() {
  static ToneTable table;
  return table;
}

constexpr int kDefaultSystemRate = 48000;
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 384000;

}  // namespace

void MicrophoneSmartphoneManager::SetSystemRateProvider(std::function<int()> p_provider) {
  RateProvider() = std::move(p_provider);
}

int MicrophoneSmartphoneManager::SystemRate() {
  const auto& provider = RateProvider();
  if (!provider) return kDefaultSystemRate;
  const int rate = provider();
  // The ring holds one second at this rate: a rate no console runs at would size it absurdly.
  if (rate < kLowestRate || rate > kHighestRate) {
    Engine::Log::Error("MicrophoneSmartphoneManager: the console rate " + std::to_string(rate) +
                       " Hz is not a sample rate; using " + std::to_string(kDefaultSystemRate));
    return kDefaultSystemRate;
  }
  return rate;
}

float MicrophoneSmartphoneManager::UpdateLatency() const {
  return mustRecording ? Engine::Time::RealtimeSinceStartup() - lastRecordTime : 0.0f;
}

bool MicrophoneSmartphoneManager::IsRecording() const {
  return mustRecording && Engine::Microphone::IsRecording(deviceName);
}

void MicrophoneSmartphoneManager::Awake() {
  instance = this;
  // The low-latency mode: the engine also wakes between frames on this period, and each wake-up
  // refreshes and hands on what the microphone recorded since, as a frame does.
  const std::int64_t periodMs = Engine::Settings::GetInt("audio.send_period_ms", 0);
  Engine::Runtime* runtime = Engine::Runtime::Current();
  if (periodMs > 0 && runtime != nullptr) {
    runtime->TickPeriod(static_cast<double>(periodMs) / 1000.0);
    tick_ = Engine::Subscription<>(runtime->Ticked(), [this] {
      if (isActiveAndEnabled()) Update();
    });
    Engine::Log::Info("The capture sends every " + std::to_string(periodMs) + " ms between frames");
  } else {
    Engine::Log::Info("The capture sends once per frame");
  }
}

void MicrophoneSmartphoneManager::Start() {
  const auto devices = Engine::Microphone::devices();
  deviceName = devices.empty() ? std::string() : devices.front();
}

void MicrophoneSmartphoneManager::OnDestroy() {
  // The microphone does not stay open behind a component that is gone.
  if (mustRecording) StopRecording();
  tick_ = {};
  if (instance.Get() == this) instance.Reset();
}

std::shared_ptr<Engine::AudioClip> MicrophoneSmartphoneManager::StartRecording() {
  const auto devices = Engine::Microphone::devices();
  deviceName = devices.empty() ? std::string() : devices.front();
  int minFreq = 0;
  int maxFreq = 0;
  Engine::Microphone::GetDeviceCaps(deviceName, minFreq, maxFreq);

  const int rate = SystemRate();
  // A range of 0 … 0 is a device that takes any rate.
  const bool anyRate = minFreq == 0 && maxFreq == 0;
  const bool inRange = anyRate || (minFreq <= rate && rate <= maxFreq);
  microphonerate = inRange ? rate : (rate < minFreq ? minFreq : maxFreq);

  recordedAtCursor_ = -1;
  toneRunning_ = false;
  microAudioClip =
      deviceName.empty() ? nullptr : Engine::Microphone::Start(deviceName, true, bufferTime, microphonerate);
  mustResample = !inRange;
  infreq = microphonerate;
  outfreq = rate;

  audioDataBuffer.Capacity(std::max(microphonerate, rate));
  audioDataBuffer.Clear();

  if (!microAudioClip) {
    Engine::Log::Warning("MicrophoneSmartphoneManager.StartRecording: no recording from \"" + deviceName + "\"");
    Haldor::Error::ErrorSink::Raise(Haldor::Error::ErrorType::NoMicrophoneAuthorization);
  } else {
    cursor = 0;
    audioDataBuffer.Clear();
    MarkDelivered();
  }
  // Also after a refusal: a later focus gain tries again.
  mustRecording = true;
  return microAudioClip;
}

void MicrophoneSmartphoneManager::StopRecording() {
  mustRecording = false;
  Engine::Microphone::End(deviceName);
}

void MicrophoneSmartphoneManager::Update() {
  if (!mustRecording) return;
  if (isFakeSinusoid) {
    UpdateFakeSinusoid();
  } else {
    UpdateMicrophone();
  }
}

void MicrophoneSmartphoneManager::UpdateMicrophone() {
  const int position = Engine::Microphone::GetPosition(deviceName);
  const std::int64_t recorded = Engine::Microphone::RecordedSamples(deviceName);
  // A stall of whole seconds brings the position back where it was: the written count tells.
  if (position == cursor && (recordedAtCursor_ < 0 || recorded == recordedAtCursor_)) return;
  toneRunning_ = false;
  const std::int64_t newSamples = recordedAtCursor_ < 0 ? -1 : recorded - recordedAtCursor_;
  if (!audioDataBuffer.SyncArray(microAudioClip.get(), mustResample, infreq, outfreq, position, newSamples)) return;
  // The samples recorded since the last batch at the console's rate; -1 when not known.
  std::int64_t grown = newSamples < 0 ? -1 : newSamples;
  if (grown > 0 && mustResample) {
    grown = infreq > 0 ? recorded * outfreq / infreq - recordedAtCursor_ * outfreq / infreq : -1;
  }
  recordedAtCursor_ = recorded;
  const int pendingBefore = audioDataBuffer.Length();
  const int endBefore = audioDataBuffer.EndCursor();
  if (!mustResample) {
    audioDataBuffer.EndCursor(position);
  } else if (infreq > 0) {
    // The microphone's position carried over to the console's rate, in 64 bits.
    audioDataBuffer.EndCursor(static_cast<int>(static_cast<long long>(position) * outfreq / infreq));
  }
  CountOverwritten(pendingBefore, endBefore, grown);
  OnNewAudioData.Invoke(audioDataBuffer);
  cursor = position;
  MarkDelivered();
}

void MicrophoneSmartphoneManager::UpdateFakeSinusoid() {
  const int rate = SystemRate();
  const double now = Engine::Time::RealtimeSinceStartupAsDouble();
  if (!toneRunning_ || rate != toneRate_) {
    // From the last batch on (a new rate counts from the last sample of the former one).
    toneStart_ = toneRunning_ ? toneStart_ + static_cast<double>(toneDelivered_) / toneRate_ : lastRecordTimeExact_;
    toneRate_ = rate;
    toneDelivered_ = 0;
    toneRunning_ = true;
  }
  // Whole samples due since the tone started; the millionth of a sample absorbs the clock's rounding.
  const auto due = static_cast<std::int64_t>(std::floor(std::max(0.0, now - toneStart_) * rate + 1e-6));
  const std::int64_t elapsed = std::max<std::int64_t>(0, due - toneDelivered_);
  toneDelivered_ = std::max(due, toneDelivered_);
  const auto table = fakeSinusoid(rate, bufferTime, Frequency, Threshold);
  const int added = static_cast<int>(std::min<std::int64_t>(elapsed, audioDataBuffer.Capacity()));
  (void)audioDataBuffer.SyncArray(table, Tone().peak, Tone().version, added);
  const std::int64_t overflow = audioDataBuffer.Length() + elapsed - audioDataBuffer.Capacity();
  if (overflow > 0) overwritten_ += overflow;
  audioDataBuffer.Length(audioDataBuffer.Length() + added);
  OnNewAudioData.Invoke(audioDataBuffer);
  MarkDelivered();
}

// The window grew by the samples recorded since the last batch; what it holds now short of that
// was wrapped over. The ring distance between its old and new ends stands in only when the count
// is not known: it loses every whole lap of a stall longer than the ring.
void MicrophoneSmartphoneManager::CountOverwritten(int p_pendingBefore, int p_endBefore, std::int64_t p_grown) {
  const int capacity = audioDataBuffer.Capacity();
  if (capacity <= 0) return;
  const std::int64_t grown =
      p_grown >= 0 ? p_grown : ((audioDataBuffer.EndCursor() - p_endBefore) % capacity + capacity) % capacity;
  const std::int64_t lost = static_cast<std::int64_t>(p_pendingBefore) + grown - audioDataBuffer.Length();
  if (lost > 0) overwritten_ += lost;
}

void MicrophoneSmartphoneManager::MarkDelivered() {
  lastRecordTimeExact_ = Engine::Time::RealtimeSinceStartupAsDouble();
  lastRecordTime = static_cast<float>(lastRecordTimeExact_);
}

std::span<const float> MicrophoneSmartphoneManager::fakeSinusoid(int p_sampling, int p_bufferTime, int p_frequency,
                                                                 float p_threshold) {
  ToneTable& tone = Tone();
  if (p_sampling <= 0 || p_bufferTime <= 0) return {};
  const auto size = static_cast<std::size_t>(p_sampling) * static_cast<std::size_t>(p_bufferTime);
  if (tone.samples.size() != size) {
    tone.samples.assign(size, 0.0f);
    tone.written = false;
  }
  if (!tone.written || tone.sampling != p_sampling || tone.frequency != p_frequency || tone.threshold != p_threshold) {
    const auto sampling = static_cast<float>(p_sampling);
    const auto frequency = static_cast<float>(p_frequency);
    for (std::size_t i = 0; i < size; ++i) {
      tone.samples[i] = std::sin(frequency * 6.2831855f * static_cast<float>(i) / sampling) * p_threshold;
    }
    tone.sampling = p_sampling;
    tone.frequency = p_frequency;
    tone.threshold = p_threshold;
    tone.written = true;
    tone.peak = MathV::MaxAbs(tone.samples);
    ++tone.version;
  }
  return tone.samples;
}

void MicrophoneSmartphoneManager::OnApplicationFocus(bool p_hasFocus) {
  if (!mustRecording) return;
  if (!p_hasFocus) {
    // Recording is still wanted: the next focus gain starts it again.
    if (Engine::Microphone::IsRecording(deviceName)) Engine::Microphone::End(deviceName);
    return;
  }
  StartRecording();
}
