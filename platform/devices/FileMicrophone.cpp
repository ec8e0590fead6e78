/*
 * Plays a sound held in memory as if it were being recorded, with the engine clock deciding how
 * many samples exist so far. The backend offers one device and loads its sound at the first Open,
 * or gets it ready-made from Tone. Each Open returns a FileStream with its own start time and read
 * position, while the samples are shared. A stream compares the samples due by now with those
 * already delivered, and Read converts the rate as it copies.
 */
#include "platform/devices/FileMicrophone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/devices/WavFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Devices {

// Keeps MonoSound out of the header. Open hands out a pointer to the sound inside that shares
// ownership of the whole Source, so a stream can outlive the backend.
struct FileMicrophone::Source {
  MonoSound sound;
};

namespace {

class FileStream final : public Engine::CaptureStream {
 public:
  FileStream(std::shared_ptr<const MonoSound> p_sound, int p_frequency)
      : sound_(std::move(p_sound)), frequency_(p_frequency), startedAt_(Engine::Time::RealtimeSinceStartupAsDouble()) {
    // Sample k is due at this moment + k / rate; on the machine's steady clock (CLOCK_MONOTONIC)
    // another process (the end-to-end benchmark) can line its own arrival times up with it.
    const double steady = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    char line[96];
    std::snprintf(line, sizeof line, "File microphone started at steady %.6f s, %d Hz", steady, p_frequency);
    Engine::Log::Info(line);
  }

  // Read and Discard move the position without checking what is due, so after taking too much this
  // is negative until the clock catches up.
  std::int64_t Available() override { return Due() - delivered_; }
  void Discard(std::int64_t p_count) override { delivered_ += std::max<std::int64_t>(0, p_count); }

  void Read(std::span<float> p_out) override {
    const auto& samples = sound_->samples;
    const auto length = static_cast<std::int64_t>(samples.size());
    const std::int64_t fileRate = sound_->frequency;
    // Recorded sample k is the file's sample ⌊k × fileRate ÷ rate⌋ (the same moment, nearest
    // below), looping; one division per read, then whole steps and a remainder.
    const std::int64_t product = delivered_ * fileRate;
    // For a 44100 Hz file recorded at 16000 Hz, the whole step is 2 and the part 12100. Output 1
    // takes file sample 2 with remainder 12100; output 2 reaches 4 with 24200, which carries once
    // to sample 5 with 8200. Both remainder and part stay below the rate, so one carry is enough.
    std::int64_t at = (product / frequency_) % length;
    std::int64_t remainder = product % frequency_;
    const std::int64_t whole = fileRate / frequency_;
    const std::int64_t part = fileRate % frequency_;
    for (float& out : p_out) {
      out = samples[static_cast<std::size_t>(at)];
      at += whole;
      remainder += part;
      if (remainder >= frequency_) {
        remainder -= frequency_;
        ++at;
      }
      while (at >= length) at -= length;
    }
    delivered_ += static_cast<std::int64_t>(p_out.size());
  }

 private:
  // Samples captured from the start up to now.
  std::int64_t Due() const {
    const double elapsed = Engine::Time::RealtimeSinceStartupAsDouble() - startedAt_;
    // The small addition keeps rounding from losing a sample, when a product meant to be 1600
    // comes out just below it.
    return elapsed <= 0 ? 0 : static_cast<std::int64_t>(std::floor(elapsed * static_cast<double>(frequency_) + 1e-6));
  }

  std::shared_ptr<const MonoSound> sound_;
  std::int64_t frequency_;
  double startedAt_;
  std::int64_t delivered_ = 0;
};

}  // namespace

// The file is not touched here. The device name is built from file_, so file_ must stay declared
// before deviceName_.
FileMicrophone::FileMicrophone(std::filesystem::path p_file, int p_minFreq, int p_maxFreq)
    : file_(std::move(p_file)),
      minFreq_(p_minFreq),
      maxFreq_(p_maxFreq),
      deviceName_("File microphone (" + file_.filename().string() + ")") {}

std::unique_ptr<FileMicrophone> FileMicrophone::Tone(int p_minFreq, int p_maxFreq) {
  constexpr int kRate = 48000;
  constexpr double kHz = 440;
  auto source = std::make_shared<Source>();
  source->sound.frequency = kRate;
  source->sound.samples.resize(kRate);
  // One second holds exactly 440 periods, so the loop joins without a click.
  for (std::size_t i = 0; i < source->sound.samples.size(); ++i) {
    const double phase = 2 * 3.14159265358979 * kHz * static_cast<double>(i) / kRate;
    source->sound.samples[i] = static_cast<float>(0.5 * std::sin(phase));
  }
  auto tone = std::make_unique<FileMicrophone>("tone", p_minFreq, p_maxFreq);
  tone->deviceName_ = "Test tone (440 Hz)";
  tone->loaded_ = std::move(source);
  return tone;
}

std::vector<std::string> FileMicrophone::Devices() { return {deviceName_}; }

bool FileMicrophone::GetDeviceCaps(const std::string& p_device, int& p_minFreq, int& p_maxFreq) {
  if (p_device != deviceName_) return false;
  p_minFreq = minFreq_;
  p_maxFreq = maxFreq_;
  return true;
}

// A failed read leaves loaded_ empty, so the next call tries the file again; after a success the
// disk is not read any more. The rate only has to be positive and is not compared with the
// reported range.
std::unique_ptr<Engine::CaptureStream> FileMicrophone::Open(const std::string& p_device, int p_frequency) {
  if (p_device != deviceName_ || p_frequency <= 0) return nullptr;
  if (!loaded_) {
    auto source = std::make_shared<Source>();
    if (!ReadMono(file_, source->sound)) return nullptr;
    loaded_ = std::move(source);
  }
  // The stream shares the loaded samples; the backend keeps them for later starts.
  std::shared_ptr<const MonoSound> sound(loaded_, &loaded_->sound);
  return std::make_unique<FileStream>(std::move(sound), p_frequency);
}

std::string FileMicrophone::Describe() const {
  if (file_ == "tone") return deviceName_;
  return "WAV file " + file_.string() + " (" + std::to_string(minFreq_) + "-" + std::to_string(maxFreq_) + " Hz)";
}

}  // namespace Devices
