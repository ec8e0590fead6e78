/*
 * Turns the stored calibration into the bytes of the CALIBRATION_SAVED message. WriteSaved drives
 * the chain: StoredValueToSend reads the preference, ValueToSend brings it to one unit, and Bytes
 * fixes the byte order.
 */
#include "link/Calibration.h"

#include <cstring>

#include "link/NetworkMessageType.h"
#include "platform/engine/PlayerPrefs.h"

namespace Haldor::Network::Client {

float Calibration::ValueToSend(std::optional<float> p_stored) {
  const float value = p_stored.value_or(-1.0f);
  // A stored 120 goes out as 0.12, while 0.12 and exactly 5 go out unchanged. The -1 that stands
  // for no value is below the limit and passes through as well.
  return value > 5.0f ? value / 1000.0f : value;
}

float Calibration::StoredValueToSend() {
  if (!Engine::PlayerPrefs::HasKey(PrefsKey)) return ValueToSend(std::nullopt);
  return ValueToSend(Engine::PlayerPrefs::GetFloat(PrefsKey, -1.0f));
}

std::array<std::uint8_t, 4> Calibration::Bytes(float p_value) {
  // Little-endian whatever the machine: the bits of the IEEE-754 single, low byte first.
  static_assert(sizeof(float) == 4);
  std::uint32_t bits = 0;
  // memcpy reads the float's bits without the undefined behaviour of a pointer cast.
  std::memcpy(&bits, &p_value, sizeof bits);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
          static_cast<std::uint8_t>((bits >> 16) & 0xFF), static_cast<std::uint8_t>(bits >> 24)};
}

void Calibration::WriteSaved(Net::NetDataWriter& p_writer) {
  p_writer.Put(TypeByte(NetworkMessageType::CALIBRATION_SAVED));
  const auto bytes = Bytes(StoredValueToSend());
  p_writer.PutBytes(bytes.data(), bytes.size());
}

}  // namespace Haldor::Network::Client
