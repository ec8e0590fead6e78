// The type codes of the console link: one character each, whose code is the message's first
// byte on the wire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Haldor::Network::Client {

enum class NetworkMessageType : std::uint16_t {
  MIC_ON = u'0',             // console -> phone, no payload
  MIC_OFF = u'1',            // console -> phone, no payload
  PAUSE = u'2',              // phone -> console, no payload
  RESUME = u'3',             // phone -> console, no payload
  MIC_VOLUME = u'4',         // defined, neither sent nor handled
  INFOS = u'5',              // defined, neither sent nor handled
  ASSIGN = u'6',             // console -> phone, assign payload
  RECONNECT = u'7',          // defined, neither sent nor handled
  DISCONNECT = u'8',         // defined, neither sent nor handled
  CALIBRATION_NEW = u'9',    // console -> phone, float payload
  CALIBRATION_SAVED = u':',  // phone -> console, one float
  AUDIO_DATA = u';',         // phone -> console, audio frame
};

// Only the low byte of the 16-bit code goes on the wire.
constexpr std::uint8_t TypeByte(NetworkMessageType p_type) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(p_type) & 0xFF);
}

// The type of a received first byte, or nothing for a byte no type has.
std::optional<NetworkMessageType> MessageTypeOf(std::uint8_t p_byte);

// "MIC_ON", ..., or the number for a value outside the list.
std::string ToString(NetworkMessageType p_type);

}  // namespace Haldor::Network::Client
