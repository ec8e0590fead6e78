// The library's callbacks, all run inside the entity's per-frame poll: connection requests,
// connections, disconnections, errors, and incoming messages (opened first when sealed).
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/NetManager.h"
#include "transport/LiteNetEntity.h"

namespace Haldor::LiteNetNetworking {

// The checks run from the entity's own policy through the request controls to the code, and the
// first refusal ends them. The library also filters by the published keys; here the code is
// compared with the current _acceptedCodes.
void LiteNetEntity::OnConnectionRequest(Net::ConnectionRequest& p_request) {
  const std::string from = "[LiteNetEntity].OnConnectionRequest from " + p_request.RemoteEndPoint().ToString();
  bool error = false;
  // The refusal line, or nothing when the request was accepted.
  const std::string refusal = [&]() -> std::string {
    if (!_acceptIncomingConnections) {
      p_request.Reject();
      return "[LiteNetEntity].OnConnectionRequest rejected, Entity don't accept incoming connexions.";
    }
    if (!manager_) {
      p_request.Reject();
      return "[LiteNetEntity].OnConnectionRequest rejected, the entity has no network manager: configure it first.";
    }
    for (IRequestControl* control : _requestControl) {
      if (!control->Accept(*manager_, p_request)) {
        p_request.Reject();
        return "[LiteNetEntity].OnConnectionRequest rejected, an IRequestControl object rejected the request.";
      }
    }
    // An exception while reading the key or registering the code becomes a refusal in the catch
    // below, so it does not escape into the poll.
    try {
      Net::NetDataReader key = p_request.Data();
      const std::string code = key.GetString();
      if (_checkConnectionCodes && _acceptedCodes.count(code) == 0) {
        p_request.Reject();
        return "[LiteNetEntity].OnConnectionRequest rejected, wrong Connexion code.";
      }
      // Comes before Accept, so that the gate is set before the new peer's messages arrive and
      // OnPeerConnected finds the code. With code checking off, whatever code the request carried
      // is recorded too.
      RegisterCode(p_request.RemoteEndPoint(), code);
      p_request.Accept();
      return {};
    } catch (const std::exception& e) {
      p_request.Reject();
      error = true;
      return std::string("[LiteNetEntity].OnConnectionRequest rejected, encountered an exception: ") + e.what();
    }
  }();
  p_request.Reject();  // the first decision stands: this only settles a request nobody decided
  // An empty text means the request was accepted; such lines do not pass through the refusal
  // limiter.
  if (refusal.empty()) return Log(from);
  // Under a flood of refused requests, the first is written and the rest counted (see Update).
  if (!_refusalLog.Note(Engine::Time::RealtimeSinceStartupAsDouble())) return;
  Log(from);
  if (error) {
    Engine::Log::Error(refusal);
  } else {
    Log(refusal);
  }
}

void LiteNetEntity::LogSuppressedRefusals() {
  const int count = _refusalLog.TakeSuppressed(Engine::Time::RealtimeSinceStartupAsDouble());
  if (count == 0) return;
  char period[16];
  // %g drops trailing zeros: a period of 10.0 prints as "10", where std::to_string would give
  // "10.000000".
  std::snprintf(period, sizeof period, "%g", _refusalLog.Period());
  Log("[LiteNetEntity].OnConnectionRequest rejected " + std::to_string(count) + " more requests in the last " + period +
      " s");
}

void LiteNetEntity::OnPeerConnected(const PeerPtr& p_peer) {
  Log("[LiteNetEntity].OnPeerConnected " + p_peer->EndPoint().ToString());
  // Refreshed before the event, so that its handlers already find the peer in the lists.
  UpdatePeerLists();
  std::optional<std::string> code;
  if (auto found = _acceptedRequestCodes.find(p_peer->EndPoint()); found != _acceptedRequestCodes.end()) {
    code = found->second;
  }
  // Withdraws only the code this peer used, which makes it good for one connection while the other
  // codes stay accepted. The event below still carries it, since code is a copy.
  if (code && _clearAcceptedCodesOnSuccessfulConnection) ClearAutorizedConnectionCode(*code);
  FireOnConnectedPeer(p_peer, code);
}

void LiteNetEntity::OnPeerDisconnected(const PeerPtr& p_peer, const Net::DisconnectInfo& p_info) {
  Log("[LiteNetEntity].OnPeerDisconnected " + std::string(Net::ToString(p_info.Reason)));
  DisconnectCause cause;
  cause.Reason = p_info.Reason;
  cause.SocketErrorCode = p_info.SocketErrorCode;
  if (p_peer) cause.EndPoint = p_peer->EndPoint();
  if (manager_) {
    cause.ConnectAttempts = manager_->Config().MaxConnectAttempts;
    cause.DisconnectTimeoutMs = manager_->Config().DisconnectTimeout;
  }
  _lastDisconnect = cause;
  FireOnDisconnectedPeer(p_peer);
  // The lists are refreshed after the event, so handlers see them as they stood at the previous
  // refresh. If a handler called Stop, there is no manager and both come out empty.
  UpdatePeerLists();
}

void LiteNetEntity::OnNetworkError(const Net::NetEndPoint& p_endPoint, int p_socketError) {
  (void)p_endPoint;
  Log(std::string("[LiteNetEntity].OnNetworkError ") + Net::SocketErrorName(p_socketError));
  UpdatePeerLists();
}

void LiteNetEntity::OnNetworkReceive(const PeerPtr& p_peer, Net::NetDataReader& p_reader,
                                     Net::DeliveryMethod p_method) {
  (void)p_method;
  try {
    if (!p_peer) throw std::invalid_argument("[LiteNetEntity] OnNetworkReceive Null p_peer");
    auto found = _encryptors.find(p_peer);
    // Without an encryptor the bytes go to the handlers as they arrived, so a peer that seals its
    // messages needs its encryptor registered before they are polled.
    if (found == _encryptors.end()) {
      FireOnReceive(p_peer, p_reader);
      return;
    }
    if (!p_reader.RawData() || p_reader.Position() >= p_reader.RawDataSize()) {
      receiveLog_.Warning("OnNetworkReceive.Empty", "[LiteNetEntity] Gniehhhh? ");
      return;
    }
    bool opened = false;
    try {
      const std::span<const std::uint8_t> packet(p_reader.RawData(), p_reader.RawDataSize());
      const auto position = static_cast<int>(p_reader.Position());
      // The range is what lies after the reader's position: a packet of 50 bytes read up to 4
      // gives start 4 and size 46. The check above keeps the size at 1 or more.
      opened = found->second->DecryptTo(packet, position, static_cast<int>(packet.size()) - position, _openedMessage);
    } catch (const std::exception& e) {
      receiveLog_.Error(
          "OnNetworkReceive.DecryptException",
          std::string("[LiteNetEntity] OnNetworkReceive IDecryptor.Decrypt throw an Exception: ") + e.what());
    }
    // A refusal and an exception both end here: the message is dropped without an event, and the
    // peer stays connected.
    if (!opened) {
      receiveLog_.Warning("OnNetworkReceive.Refused", "[LiteNetEntity] received or failed to decrypt incoming datas");
      return;
    }
    _tempDataReader.Clear();
    // The reader works on _openedMessage, which the next sealed message overwrites, so a handler
    // must copy what it wants to keep.
    _tempDataReader.SetSource(_openedMessage.data(), _openedMessage.size());
    FireOnReceive(p_peer, _tempDataReader);
  } catch (const std::exception& e) {
    // An exception from a handler ends here as well, so it costs one message and not the rest of
    // the poll.
    receiveLog_.Error("OnNetworkReceive.Exception",
                      std::string("[LiteNetEntity] OnNetworkReceive throw an Exception: ") + e.what());
  }
}

}  // namespace Haldor::LiteNetNetworking
