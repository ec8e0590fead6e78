// Public enumerations of the reliable-UDP library and the protocol's fixed numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Net {

// Ordinals matter only when a method travels as application data.
enum class DeliveryMethod : std::uint8_t {
  Unreliable = 0,
  ReliableUnordered = 1,
  Sequenced = 2,
  ReliableOrdered = 3,
  ReliableSequenced = 4,
};

// Flags, so that a mask selects several states when listing peers.
enum class ConnectionState : std::uint8_t {
  AwaitingDecision = 1 << 0,  // incoming request, the application has not decided yet
  Connecting = 1 << 1,        // our request is out, waiting for the accept
  Connected = 1 << 2,
  ShuttingDown = 1 << 3,  // our Disconnect is out, waiting for the ShutdownOk
  Disconnected = 1 << 4,  // closed; the record lingers until it has been idle for a while
  Any = Connecting | Connected | ShuttingDown,
};

constexpr ConnectionState operator|(ConnectionState p_a, ConnectionState p_b) {
  return static_cast<ConnectionState>(static_cast<std::uint8_t>(p_a) | static_cast<std::uint8_t>(p_b));
}
constexpr bool HasAny(ConnectionState p_mask, ConnectionState p_state) {
  return (static_cast<std::uint8_t>(p_mask) & static_cast<std::uint8_t>(p_state)) != 0;
}
std::string_view ToString(ConnectionState p_state);

enum class DisconnectReason : std::uint8_t {
  ConnectionFailed = 0,  // the connect request was repeated too often without an accept
  Timeout = 1,           // nothing arrived for the disconnect time-out, or our data stayed unacknowledged
  HostUnreachable = 2,   // a send to the peer failed with host-unreachable
  RemoteClose = 3,       // the remote closed the connection (or lost it and told us so)
  LocalDisconnect = 4,   // the application closed it
  Rejected = 5,          // the server refused our request
  InvalidProtocol = 6,   // the server speaks another protocol id
  UnknownHost = 7,       // the address could not be resolved; nothing was sent
};
std::string_view ToString(DisconnectReason p_reason);
std::string_view ToString(DeliveryMethod p_method);

enum class UnconnectedMessageType : std::uint8_t { Basic = 0, Broadcast = 1 };
enum class ConnectionRequestType : std::uint8_t { Incoming = 0, PeerToPeer = 1 };

enum class NetLogLevel : std::uint8_t { Warning = 0, Error = 1, Trace = 2, Info = 3 };

namespace Protocol {

inline constexpr std::int32_t kProtocolId = 9;

enum Property : std::uint8_t {
  Unreliable = 0,
  Channeled = 1,
  Ack = 2,
  Ping = 3,
  Pong = 4,
  ConnectRequest = 5,
  ConnectAccept = 6,
  Disconnect = 7,
  UnconnectedMessage = 8,
  NatIntroductionRequest = 9,
  NatIntroduction = 10,
  NatPunchMessage = 11,
  MtuCheck = 12,
  MtuOk = 13,
  Broadcast = 14,
  Merged = 15,
  ShutdownOk = 16,
  PeerNotFound = 17,
  InvalidProtocol = 18,
  Undefined19 = 19,  // passes validation on the console and is then ignored
};
inline constexpr std::uint8_t kLastValidProperty = 19;

inline constexpr std::uint8_t kPropertyMask = 0x1F;
inline constexpr std::uint8_t kConnectionNumberMask = 0x60;
inline constexpr std::uint8_t kFragmentedFlag = 0x80;
inline constexpr int kConnectionNumberShift = 5;
inline constexpr std::uint8_t kMaxConnectionNumber = 4;

inline constexpr std::size_t kChanneledHeaderSize = 4;
inline constexpr std::size_t kFragmentHeaderSize = 6;
inline constexpr std::size_t kConnectRequestHeaderSize = 13;
inline constexpr std::size_t kConnectAcceptSize = 11;
inline constexpr std::size_t kDisconnectHeaderSize = 9;
inline constexpr std::size_t kPingSize = 3;
inline constexpr std::size_t kPongSize = 11;
inline constexpr std::size_t kReliableAckSize = 13;
inline constexpr std::size_t kSequencedAckSize = 4;
inline constexpr std::size_t kPeerNotFoundLongSize = 10;

// Minimum datagram length per property, which is also where a payload starts.
std::size_t HeaderSize(std::uint8_t p_property);

inline constexpr int kMaxSequence = 32768;
inline constexpr int kHalfMaxSequence = 16384;
inline constexpr int kWindowSize = 64;
inline constexpr int kMaxFragmentsPerMessage = 65535;

inline constexpr std::array<int, 6> kMtuTable = {508, 1164, 1392, 1404, 1424, 1432};
inline constexpr int kMaxDatagram = 1432;
inline constexpr int kMergeSlack = 20;  // a packet goes out alone when 1 + 2 + length + 20 >= MTU

// Signed distance from p_b to p_a in the sequence circle; "a is newer" when it is > 0.
constexpr int RelativeSequence(int p_a, int p_b) {
  return ((p_a - p_b + kMaxSequence + kHalfMaxSequence) % kMaxSequence) - kHalfMaxSequence;
}

constexpr std::uint8_t PropertyOf(std::uint8_t p_header) { return p_header & kPropertyMask; }
constexpr std::uint8_t ConnectionNumberOf(std::uint8_t p_header) {
  return static_cast<std::uint8_t>((p_header & kConnectionNumberMask) >> kConnectionNumberShift);
}
constexpr bool IsFragmented(std::uint8_t p_header) { return (p_header & kFragmentedFlag) != 0; }
constexpr std::uint8_t WithConnectionNumber(std::uint8_t p_header, std::uint8_t p_number) {
  return static_cast<std::uint8_t>((p_header & ~kConnectionNumberMask) |
                                   ((p_number << kConnectionNumberShift) & kConnectionNumberMask));
}

// Conversion between Unix time and the 100-ns ticks since 0001-01-01 that T and pongs carry.
inline constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

}  // namespace Protocol
}  // namespace Net
