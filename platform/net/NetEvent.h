// Internal: one queued event, as the library's threads leave it for PollEvents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/ConnectionRequest.h"
#include "platform/net/NetConstants.h"
#include "platform/net/NetEndPoint.h"
#include "platform/net/NetPeer.h"

namespace Net {

// Describes one queued notification as a flat record in which the type tells the consumer which of
// the other fields carry a value, while the rest keep their defaults.
enum class NetEventType : std::uint8_t {
  Connect,
  Disconnect,
  Receive,
  ReceiveUnconnected,
  Error,
  LatencyUpdate,
  ConnectionRequest,
  Log,
};

struct NetEvent {
  NetEventType type = NetEventType::Log;
  // Shared ownership keeps the handle alive while the event waits in the queue.
  std::shared_ptr<NetPeer> peer;
  NetEndPoint endpoint;
  DisconnectReason reason = DisconnectReason::ConnectionFailed;
  // An errno value, with 0 for no socket error.
  int socketError = 0;
  DeliveryMethod method = DeliveryMethod::Unreliable;
  UnconnectedMessageType unconnectedType = UnconnectedMessageType::Basic;
  int latency = 0;
  std::vector<std::uint8_t> data;  // pooled; payload, disconnect data
  std::shared_ptr<ConnectionRequest> request;
  NetLogLevel level = NetLogLevel::Info;
  std::string text;
};

}  // namespace Net
