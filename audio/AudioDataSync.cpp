// AudioData's refresh from the microphone clip, its rate conversion and its PCM serialisation:
// the per-frame path, which reuses its arrays and allocates nothing once they exist.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "audio/AudioData.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "audio/SampleKernels.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"

std::span<float> AudioData::ResampledData() {
  // Sized for one second of the microphone's rate; made again only if that rate changes.
  const int rate = MicrophoneSmartphoneManager::microphonerate;
  if (rate > 0 && resampleddata.size() != static_cast<std::size_t>(rate)) {
    resampleddata.assign(static_cast<std::size_t>(rate), 0.0f);
  }
  return resampleddata;
}

std::span<float> AudioData::ResampledData2() {
  if (resampleddata2.size() != Array_.size()) resampleddata2.assign(Array_.size(), 0.0f);
  return resampleddata2;
}

void AudioData::Resample(std::span<const float> p_samples, std::span<float> p_outsamples, int p_insamplerate,
                         int p_outsamplerate, int p_nbsamples, int& p_newsize) {
  if (p_insamplerate <= 0 || p_outsamplerate <= 0 || p_nbsamples <= 0) {
    p_newsize = 0;
    return;
  }
  p_newsize = static_cast<int>(std::ceil(static_cast<float>(p_outsamplerate) * static_cast<float>(p_nbsamples) /
                                         static_cast<float>(p_insamplerate)));
  // The read position i × in ÷ out in exact integers: a position accumulated step by step in
  // floating point drifts below whole numbers (a float one by several samples over a second) and
  // would pick the neighbour sample or read past the input.
  const std::size_t inputs = std::min(p_samples.size(), static_cast<std::size_t>(p_nbsamples));
  const auto in = static_cast<std::int64_t>(p_insamplerate);
  const auto out = static_cast<std::int64_t>(p_outsamplerate);
  // Output i reads input ⌊i × in ÷ out⌋, which lies inside the input while i < ⌈inputs × out ÷ in⌉.
  const std::int64_t readable = (static_cast<std::int64_t>(inputs) * out + in - 1) / in;
  const auto filled = static_cast<std::size_t>(
      std::min({static_cast<std::int64_t>(p_newsize), static_cast<std::int64_t>(p_outsamples.size()), readable}));
  // Stepped without a division per sample: at = whole steps plus a remainder counted in outputs.
  const auto whole = static_cast<std::size_t>(in / out);
  const std::int64_t part = in % out;
  std::size_t at = 0;
  std::int64_t remainder = 0;
  for (std::size_t i = 0; i < filled; ++i) {
    p_outsamples[i] = p_samples[at];
    at += whole;
    remainder += part;
    if (remainder >= out) {
      remainder -= out;
      ++at;
    }
  }
  if (filled < static_cast<std::size_t>(p_newsize)) {
    // Every later index fails the same way: one line for the whole call.
    Engine::Log::Error("Resample : Error OutOfRange : i[" + std::to_string(filled) + "] < outsamples.Length[" +
                       std::to_string(p_outsamples.size()) + "] && (int)cursor[" + std::to_string(at) +
                       "] < samples.Length[" + std::to_string(inputs) + "]");
  }
}

bool AudioData::SyncArray(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq) {
  if (!p_audioClip) return false;
  if (!p_resample) {
    if (!p_audioClip->GetData(Array_, 0)) return false;
    RaisePeakAndApplyGain();
    return true;
  }
  std::span<float> raw = ResampledData();
  try {
    // A failed read leaves the former raw samples; they are converted again.
    (void)p_audioClip->GetData(raw, 0);
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
    return false;
  }
  int newsize = 0;
  std::span<float> converted = ResampledData2();
  Resample(raw, converted, p_infreq, p_outfreq, static_cast<int>(raw.size()), newsize);
  (void)SyncArray(converted, newsize);
  return true;
}

bool AudioData::SyncArray(std::span<const float> p_audioSamples, int p_length) {
  if (p_length < 0 || static_cast<std::size_t>(p_length) > p_audioSamples.size() ||
      static_cast<std::size_t>(p_length) > Array_.size()) {
    return false;
  }
  mirror_.live = false;
  std::copy_n(p_audioSamples.begin(), p_length, Array_.begin());
  RaisePeakAndApplyGain();
  return true;
}

std::uint16_t AudioData::Pcm16(float p_sample) { return SampleKernels::Pcm16(p_sample); }

namespace {

void WriteRun(std::span<const float> p_samples, std::span<std::uint8_t> p_out) {
  SampleKernels::Pcm16LittleEndian(p_samples.data(), p_out.data(), p_samples.size());
}

}  // namespace

void AudioData::Serialize(std::span<std::uint8_t> p_array, int& p_nbByteWrited, int p_nbByteWritedMax, int p_dstOffset,
                          bool p_removeValuesAfterSerialize) {
  p_nbByteWrited = p_dstOffset;
  if (p_dstOffset < 0 || p_nbByteWritedMax < SampleSize || Length_ == 0 || Array_.empty()) return;
  // Never past the destination's end: a short array takes as many whole samples as fit.
  const std::size_t room = p_array.size() > static_cast<std::size_t>(p_dstOffset)
                               ? (p_array.size() - static_cast<std::size_t>(p_dstOffset)) / SampleSize
                               : 0;
  const std::size_t count =
      std::min({static_cast<std::size_t>(p_nbByteWritedMax / SampleSize), static_cast<std::size_t>(Length_), room});
  const auto out = p_array.subspan(static_cast<std::size_t>(p_dstOffset), count * SampleSize);
  const std::span<const float> ring = Array_;
  const std::size_t start = RingIndex(0);
  const std::size_t first = std::min(count, ring.size() - start);
  WriteRun(ring.subspan(start, first), out.first(first * SampleSize));
  WriteRun(ring.first(count - first), out.subspan(first * SampleSize));
  p_nbByteWrited = p_dstOffset + static_cast<int>(count) * SampleSize;
  if (p_removeValuesAfterSerialize) Cursor(Offset_ + static_cast<int>(count));
}
