/*
 * Records through SDL's capture queue, which SDL fills and the caller empties by polling.
 * SdlMicrophone holds the audio subsystem, lists the devices and opens them. Each successful Open
 * returns an SdlCaptureStream that owns its device and closes it when destroyed. Since the
 * subsystem belongs to the backend, streams should be gone before it is.
 */
#include "platform/devices/SdlMicrophone.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/engine/Log.h"

namespace Devices {
namespace {

// SDL counts capture devices separately from output devices.
constexpr int kCapture = 1;

class SdlCaptureStream final : public Engine::CaptureStream {
 public:
  explicit SdlCaptureStream(SDL_AudioDeviceID p_device) : device_(p_device) {}
  ~SdlCaptureStream() override { SDL_CloseAudioDevice(device_); }
  SdlCaptureStream(const SdlCaptureStream&) = delete;
  SdlCaptureStream& operator=(const SdlCaptureStream&) = delete;

  // SDL counts bytes and a sample has two: 3200 queued bytes are 1600 samples, a tenth of a second
  // at 16000 Hz.
  std::int64_t Available() override {
    return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t));
  }

  // Drops the oldest samples by dequeuing them into the scratch buffer, so 10000 go as 4096, 4096
  // and 1808. It stops early when the queue runs empty; zero or a negative count does nothing.
  void Discard(std::int64_t p_count) override {
    while (p_count > 0) {
      const auto run = std::min<std::int64_t>(p_count, static_cast<std::int64_t>(scratch_.size()));
      const Uint32 got = SDL_DequeueAudio(device_, scratch_.data(), static_cast<Uint32>(run * sizeof(std::int16_t)));
      if (got == 0) return;
      p_count -= static_cast<std::int64_t>(got / sizeof(std::int16_t));
    }
  }

  void Read(std::span<float> p_out) override {
    std::size_t done = 0;
    while (done < p_out.size()) {
      const std::size_t run = std::min(p_out.size() - done, scratch_.size());
      const Uint32 got = SDL_DequeueAudio(device_, scratch_.data(), static_cast<Uint32>(run * sizeof(std::int16_t)));
      const std::size_t samples = got / sizeof(std::int16_t);
      // Dividing by 32768 maps -32768 to exactly -1.0 and 16384 to 0.5, while the largest value,
      // 32767, stays just below 1.0.
      for (std::size_t i = 0; i < samples; ++i) p_out[done + i] = static_cast<float>(scratch_[i]) / 32768.0f;
      done += samples;
      // An empty queue ends the read instead of waiting for more sound.
      if (samples == 0) break;
    }
    // Samples promised by Available() but not delivered read as silence.
    std::fill(p_out.begin() + static_cast<std::ptrdiff_t>(done), p_out.end(), 0.0f);
  }

  // A paused device still counts as alive; only a stopped one does not.
  bool IsAlive() override { return SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED; }

 private:
  SDL_AudioDeviceID device_;
  std::array<std::int16_t, 4096> scratch_{};
};

}  // namespace

// A failed start does not throw: the object stays usable, lists no devices and refuses every Open.
SdlMicrophone::SdlMicrophone(int p_minFreq, int p_maxFreq) : minFreq_(p_minFreq), maxFreq_(p_maxFreq) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Engine::Log::Warning(std::string("SDL audio capture is not available: ") + SDL_GetError());
    return;
  }
  initialised_ = true;
}

SdlMicrophone::~SdlMicrophone() {
  // SDL counts the starts of a subsystem, so quitting after a failed start could take away one
  // held by other code, such as the sound output.
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlMicrophone::Devices() {
  std::vector<std::string> names;
  if (!initialised_) return names;
  // SDL may return -1 when it cannot list devices; the loop then does not run and the list is
  // empty.
  const int count = SDL_GetNumAudioDevices(kCapture);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, kCapture);
    names.emplace_back(name ? name : "");
  }
  return names;
}

// The devices are listed anew on each call, so one that has been unplugged is no longer found. On
// false the two outputs are left untouched.
bool SdlMicrophone::GetDeviceCaps(const std::string& p_device, int& p_minFreq, int& p_maxFreq) {
  const auto names = Devices();
  if (std::find(names.begin(), names.end(), p_device) == names.end()) return false;
  p_minFreq = minFreq_;
  p_maxFreq = maxFreq_;
  return true;
}

// An empty name opens the system's default device. The rate only has to be positive; the reported
// range is not enforced.
std::unique_ptr<Engine::CaptureStream> SdlMicrophone::Open(const std::string& p_device, int p_frequency) {
  if (!initialised_ || p_frequency <= 0) return nullptr;
  SDL_AudioSpec wanted{};
  wanted.freq = p_frequency;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // queue mode: the main thread dequeues
  SDL_AudioSpec obtained{};
  // Without allowed changes SDL converts whatever the hardware does to 16-bit mono at our rate.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(p_device.empty() ? nullptr : p_device.c_str(), kCapture, &wanted, &obtained, 0);
  if (device == 0) {
    Engine::Log::Warning("SDL capture device \"" + p_device + "\" cannot be opened: " + SDL_GetError());
    return nullptr;
  }
  // Devices open paused, and nothing reaches the queue until this call.
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlCaptureStream>(device);
}

std::string SdlMicrophone::Describe() const {
  const char* driver = initialised_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return driver ? std::string("SDL capture (") + driver + ")" : std::string("SDL capture (unavailable)");
}

}  // namespace Devices
