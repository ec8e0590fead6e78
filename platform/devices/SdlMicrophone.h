// The machine's real microphones through SDL's capture queue, read from the main thread (no
// callback thread of ours). SDL converts to any rate, so the devices report the range they are
// told to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Microphone.h"

namespace Devices {

class SdlMicrophone final : public Engine::MicrophoneBackend {
 public:
  SdlMicrophone(int p_minFreq, int p_maxFreq);
  ~SdlMicrophone() override;
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  // False when SDL's audio could not start (then there is no device).
  bool IsAvailable() const { return initialised_; }

  std::vector<std::string> Devices() override;
  bool GetDeviceCaps(const std::string& p_device, int& p_minFreq, int& p_maxFreq) override;
  std::unique_ptr<Engine::CaptureStream> Open(const std::string& p_device, int p_frequency) override;
  std::string Describe() const override;

 private:
  int minFreq_;
  int maxFreq_;
  bool initialised_ = false;
};

}  // namespace Devices
