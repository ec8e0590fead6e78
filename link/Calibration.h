// The calibration value the phone reports with CALIBRATION_SAVED: the float stored under
// "Calibration", else −1; a stored value above 5 is in thousandths and is sent divided by 1000.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/net/NetDataWriter.h"

namespace Haldor::Network::Client {

class Calibration {
 public:
  static constexpr const char* PrefsKey = "Calibration";

  // The value to send for a stored value (or none).
  static float ValueToSend(std::optional<float> p_stored);
  // The same, read from the preferences store.
  static float StoredValueToSend();
  // The four raw bytes of the float, as CALIBRATION_SAVED carries them.
  static std::array<std::uint8_t, 4> Bytes(float p_value);
  // Appends ':' and the four bytes of the stored value to send.
  static void WriteSaved(Net::NetDataWriter& p_writer);
};

}  // namespace Haldor::Network::Client
