// Names of the public enumerations and the header-size table.
#include "platform/net/NetConstants.h"

namespace Net {

// Gives the public enumerators printable names and states how long a datagram of each kind must be
// before it is parsed. The name functions return views of string literals, so results need no
// owner and stay valid for the whole run. HeaderSize works on the property bits alone and serves
// the length check at the start of reception.
std::string_view ToString(ConnectionState p_state) {
  switch (p_state) {
    case ConnectionState::AwaitingDecision:
      return "AwaitingDecision";
    case ConnectionState::Connecting:
      return "Connecting";
    case ConnectionState::Connected:
      return "Connected";
    case ConnectionState::ShuttingDown:
      return "ShuttingDown";
    case ConnectionState::Disconnected:
      return "Disconnected";
    case ConnectionState::Any:
      return "Any";
  }
  // Reached by a value without a case, such as the mask Connected | ShuttingDown (4 | 8 = 12).
  return "Unknown";
}

std::string_view ToString(DisconnectReason p_reason) {
  switch (p_reason) {
    case DisconnectReason::ConnectionFailed:
      return "ConnectionFailed";
    case DisconnectReason::Timeout:
      return "Timeout";
    case DisconnectReason::HostUnreachable:
      return "HostUnreachable";
    case DisconnectReason::RemoteClose:
      return "RemoteClose";
    case DisconnectReason::LocalDisconnect:
      return "LocalDisconnect";
    case DisconnectReason::Rejected:
      return "Rejected";
    case DisconnectReason::InvalidProtocol:
      return "InvalidProtocol";
    case DisconnectReason::UnknownHost:
      return "UnknownHost";
  }
  return "Unknown";
}

std::string_view ToString(DeliveryMethod p_method) {
  switch (p_method) {
    case DeliveryMethod::Unreliable:
      return "Unreliable";
    case DeliveryMethod::ReliableUnordered:
      return "ReliableUnordered";
    case DeliveryMethod::Sequenced:
      return "Sequenced";
    case DeliveryMethod::ReliableOrdered:
      return "ReliableOrdered";
    case DeliveryMethod::ReliableSequenced:
      return "ReliableSequenced";
  }
  return "Unknown";
}

namespace Protocol {

// Expects the property already masked by PropertyOf. A raw first byte of 0xA1 would miss its case;
// masked with 0x1F it is 1, Channeled, and yields 4.
std::size_t HeaderSize(std::uint8_t p_property) {
  switch (p_property) {
    case Channeled:
    case Ack:
      return kChanneledHeaderSize;
    case Ping:
      return kPingSize;
    case Pong:
      return kPongSize;
    case ConnectRequest:
      return kConnectRequestHeaderSize;
    case ConnectAccept:
      return kConnectAcceptSize;
    case Disconnect:
      return kDisconnectHeaderSize;
    default:
      // Kinds without a case are only promised their property byte, so a payload behind them
      // starts at offset 1.
      return 1;
  }
}

}  // namespace Protocol
}  // namespace Net
