// The machine without a microphone: no device at all, or (p_refuse) one device that refuses to
// record, as a phone does when the user has not granted the permission.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Microphone.h"

namespace Devices {

class NoMicrophone final : public Engine::MicrophoneBackend {
 public:
  static constexpr const char* kRefusingDevice = "Microphone (no permission)";

  explicit NoMicrophone(bool p_refuse = false) : refuse_(p_refuse) {}

  std::vector<std::string> Devices() override;
  bool GetDeviceCaps(const std::string& p_device, int& p_minFreq, int& p_maxFreq) override;
  std::unique_ptr<Engine::CaptureStream> Open(const std::string& p_device, int p_frequency) override;
  std::string Describe() const override;

 private:
  bool refuse_;
};

}  // namespace Devices
