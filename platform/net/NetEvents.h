// What the library tells the application. Every callback runs inside PollEvents on the caller's
// thread; the library's own threads only queue.
#pragma once

#include <memory>

#include "platform/net/ConnectionRequest.h"
#include "platform/net/NetConstants.h"
#include "platform/net/NetDataReader.h"
#include "platform/net/NetEndPoint.h"
#include "platform/net/NetPeer.h"

namespace Net {

struct DisconnectInfo {
  DisconnectReason Reason = DisconnectReason::ConnectionFailed;
  int SocketErrorCode = 0;       // errno of the failed socket call, 0 when none
  NetDataReader AdditionalData;  // disconnect or reject data the remote sent, may be empty
};

class INetEventListener {
 public:
  virtual ~INetEventListener() = default;
  virtual void OnPeerConnected(const std::shared_ptr<NetPeer>& /*p_peer*/) {}
  virtual void OnPeerDisconnected(const std::shared_ptr<NetPeer>& /*p_peer*/, const DisconnectInfo& /*p_info*/) {}
  virtual void OnNetworkError(const NetEndPoint& /*p_endPoint*/, int /*p_socketError*/) {}
  // The reader starts on the first byte of the application's message.
  virtual void OnNetworkReceive(const std::shared_ptr<NetPeer>& /*p_peer*/, NetDataReader& /*p_reader*/,
                                DeliveryMethod /*p_method*/) {}
  virtual void OnNetworkReceiveUnconnected(const NetEndPoint& /*p_endPoint*/, NetDataReader& /*p_reader*/,
                                           UnconnectedMessageType /*p_type*/) {}
  virtual void OnNetworkLatencyUpdate(const std::shared_ptr<NetPeer>& /*p_peer*/, int /*p_latencyMs*/) {}
  // A listener that does not decide leaves the request to expire; the default refuses it.
  virtual void OnConnectionRequest(ConnectionRequest& p_request) { p_request.Reject(); }
};

// Text of an errno value carried by OnNetworkError and DisconnectInfo ("HostUnreachable", ...).
const char* SocketErrorName(int p_error);

}  // namespace Net
