/*
 * Offers no device at all or, with refuse_ set, one whose rates can be queried but which never
 * opens, so the caller meets the refusal only when it starts recording.
 */
#include "platform/devices/NoMicrophone.h"

namespace Devices {

std::vector<std::string> NoMicrophone::Devices() {
  if (!refuse_) return {};
  return {kRefusingDevice};
}

bool NoMicrophone::GetDeviceCaps(const std::string& p_device, int& p_minFreq, int& p_maxFreq) {
  if (!refuse_ || p_device != kRefusingDevice) return false;
  p_minFreq = 8000;
  p_maxFreq = 48000;
  return true;
}

std::unique_ptr<Engine::CaptureStream> NoMicrophone::Open(const std::string&, int) { return nullptr; }

std::string NoMicrophone::Describe() const { return refuse_ ? "a microphone that refuses to record" : "none"; }

}  // namespace Devices
