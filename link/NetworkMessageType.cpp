/*
 * Maps a received first byte to its message type and gives each type a printable name.
 */
#include "link/NetworkMessageType.h"

namespace Haldor::Network::Client {

std::optional<NetworkMessageType> MessageTypeOf(std::uint8_t p_byte) {
  // Two comparisons suffice because the codes run without gaps from '0' (48) to ';' (59): 57 gives
  // CALIBRATION_NEW, 60 gives nothing. A code added outside this span needs a wider test.
  if (p_byte < TypeByte(NetworkMessageType::MIC_ON) || p_byte > TypeByte(NetworkMessageType::AUDIO_DATA)) {
    return std::nullopt;
  }
  return static_cast<NetworkMessageType>(p_byte);
}

std::string ToString(NetworkMessageType p_type) {
  switch (p_type) {
    case NetworkMessageType::MIC_ON:
      return "MIC_ON";
    case NetworkMessageType::MIC_OFF:
      return "MIC_OFF";
    case NetworkMessageType::PAUSE:
      return "PAUSE";
    case NetworkMessageType::RESUME:
      return "RESUME";
    case NetworkMessageType::MIC_VOLUME:
      return "MIC_VOLUME";
    case NetworkMessageType::INFOS:
      return "INFOS";
    case NetworkMessageType::ASSIGN:
      return "ASSIGN";
    case NetworkMessageType::RECONNECT:
      return "RECONNECT";
    case NetworkMessageType::DISCONNECT:
      return "DISCONNECT";
    case NetworkMessageType::CALIBRATION_NEW:
      return "CALIBRATION_NEW";
    case NetworkMessageType::CALIBRATION_SAVED:
      return "CALIBRATION_SAVED";
    case NetworkMessageType::AUDIO_DATA:
      return "AUDIO_DATA";
  }
  // Reached by a value cast from outside the list: 60 returns "60".
  return std::to_string(static_cast<std::uint16_t>(p_type));
}

}  // namespace Haldor::Network::Client
