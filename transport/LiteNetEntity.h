// The app's endpoint over the reliable-UDP library. Frames every message as a type byte and a
// payload, seals it for peers that have an encryptor, opens what such peers send before anyone
// sees it, filters incoming requests by code and controls, and raises four events from its
// per-frame poll (main thread only). Its log lines begin with "[LiteNetEntity]".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogLimiter.h"
#include "platform/net/NetDataReader.h"
#include "platform/net/NetDataWriter.h"
#include "platform/net/NetDebug.h"
#include "platform/net/NetEvents.h"
#include "platform/net/NetManager.h"
#include "transport/IEncryptor.h"
#include "transport/IRequestControl.h"
#include "transport/LiteNetEntityConfig.h"
#include "transport/RefusalLog.h"

namespace Haldor::LiteNetNetworking {

using PeerPtr = std::shared_ptr<Net::NetPeer>;
using PeerConnectionHandler = Engine::Delegate<void(const PeerPtr&, const std::optional<std::string>&)>;
using PeerHandler = Engine::Delegate<void(const PeerPtr&)>;
using PeerReceive = Engine::Delegate<void(const PeerPtr&, Net::NetDataReader&)>;
using IPEndpointError = Engine::Delegate<void(const Net::NetEndPoint&, std::int32_t)>;

// Why a peer went away: the library's reason, with the figures a message about it needs.
struct DisconnectCause {
  Net::DisconnectReason Reason = Net::DisconnectReason::ConnectionFailed;
  int SocketErrorCode = 0;      // errno of a failed socket call, 0 when none
  Net::NetEndPoint EndPoint;    // the peer's address
  int ConnectAttempts = 0;      // how many connect requests the library sends before giving up
  int DisconnectTimeoutMs = 0;  // the silence after which the library drops a peer
};

// A message that writes its own payload (the console-link messages do).
template <class T>
concept SelfSerializing = requires(const T& p_message, Net::NetDataWriter& p_writer) {
  p_message.Serialize(p_writer);
};

// How a type without its own Serialize is written by the generic Send: specialise for it.
template <class T>
struct NetSerializer;

// The log-sink contract of the library's lines and the entity's own.
using NetLogHandler = std::function<void(Net::NetLogLevel, const std::string&)>;

class LiteNetEntity : public Engine::Behaviour, public Net::INetEventListener, public Net::INetLogger {
 public:
  LiteNetEntity(const LiteNetEntity&) = delete;
  LiteNetEntity& operator=(const LiteNetEntity&) = delete;
  ~LiteNetEntity() override;

  Engine::Event<const PeerPtr&, const std::optional<std::string>&> OnConnectedPeer;
  Engine::Event<const PeerPtr&> OnDisconnectedPeer;
  Engine::Event<const PeerPtr&, Net::NetDataReader&> OnReceive;
  Engine::Event<const Net::NetEndPoint&, std::int32_t> OnError;

  // --- configuration and life ---
  virtual void ConfigureEntity(const LiteNetEntityConfig& p_config);
  virtual void Stop();
  bool IsConnected() const;
  const std::vector<PeerPtr>& Peers() const { return _peers; }
  const std::vector<PeerPtr>& ConnectedPeers() const { return _connectedPeers; }
  void SetNetLogger(NetLogHandler p_handler) { _netLogger = std::move(p_handler); }
  // The cause of the last disconnection, set before OnDisconnectedPeer is raised; cleared by
  // ConfigureEntity, so it always belongs to the current link.
  const std::optional<DisconnectCause>& LastDisconnect() const { return _lastDisconnect; }
  Net::NetManager* Manager() const { return manager_.get(); }

  // --- sending: true when the library took the message; false when it refused it ---
  virtual bool Send(std::uint8_t p_msgType);
  virtual bool Send(std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes);
  virtual bool Send(std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes, int p_startIndex, int p_length);
  bool Send(const PeerPtr& p_peer, std::uint8_t p_msgType);
  bool Send(const PeerPtr& p_peer, std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes);
  bool Send(const PeerPtr& p_peer, std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes, int p_startIndex,
            int p_length);
  template <class T>
  bool Send(std::uint8_t p_msgType, const T* p_obj) {
    return IsConnected() && Send(FirstPeer(), p_msgType, p_obj);
  }
  template <class T>
  bool Send(const PeerPtr& p_peer, std::uint8_t p_msgType, const T* p_obj);

  // --- codes, controls and encryptors ---
  void SetAutorizedConnectionCode(const std::optional<std::string>& p_code, bool p_clearOnConnection);
  void SetAutorizedConnectionCode(const std::vector<std::optional<std::string>>& p_codes, bool p_clearOnConnection);
  void AddAutorizedConnectionCode(const std::optional<std::string>& p_code, bool p_clearOnConnection);
  void AddAutorizedConnectionCode(const std::vector<std::optional<std::string>>& p_codes, bool p_clearOnConnection);
  void ClearAutorizedConnectionCode();
  void ClearAutorizedConnectionCode(const std::string& p_code);
  bool IsAutorizedConnectionCode(const std::string& p_code) const { return _acceptedCodes.count(p_code) > 0; }
  void RegisterCode(const Net::NetEndPoint& p_endpoint, const std::optional<std::string>& p_code);
  // The control must outlive its registration (data assets live as long as the runtime).
  void RegisterRequestControl(IRequestControl* p_requestControl);
  void UnregisterRequestControl(IRequestControl* p_requestControl);
  // The keys of a code, registered before its peer connects: every endpoint that registers the
  // code (RegisterCode) gets the encryptor's verify-only check in the library, so a message whose
  // tag fails is dropped before it takes a sequence number. Stop forgets them.
  void RegisterVerifierForCode(const std::string& p_code, const std::shared_ptr<IEncryptor>& p_encryptor);
  void RegisterEncryptorForPeer(const PeerPtr& p_peer, std::shared_ptr<IEncryptor> p_encryptor);
  void UnregisterEncryptorForPeer(const PeerPtr& p_peer);
  bool HasEncryptor(const PeerPtr& p_peer) const { return p_peer && _encryptors.count(p_peer) > 0; }
  std::size_t EncryptorCount() const { return _encryptors.size(); }
  // The largest payload (after the type byte) that reaches p_peer in one datagram, sealed or
  // not, at the link's current MTU: a longer message goes in fragments. 0 without a peer.
  int LargestSingleDatagramPayload(const PeerPtr& p_peer) const;
  std::size_t AcceptedCodeCount() const { return _acceptedCodes.size(); }
  std::size_t RequestControlCount() const { return _requestControl.size(); }
  std::size_t RequestCodeCount() const { return _acceptedRequestCodes.size(); }

  void FireOnConnectedPeer(const PeerPtr& p_peer, const std::optional<std::string>& p_code);
  void FireOnDisconnectedPeer(const PeerPtr& p_peer);
  void FireOnReceive(const PeerPtr& p_peer, Net::NetDataReader& p_reader);
  void FireOnNetworkError(const Net::NetEndPoint& p_endPoint, std::int32_t p_socketErrorCode);

  Net::NetDataWriter& GetDataWriter(const PeerPtr& p_peer);
  bool EncryptAndSend(const PeerPtr& p_peer, Net::NetDataWriter& p_dataWriter, Net::DeliveryMethod p_deliveryMethod);

  // --- the library's listener and log sink ---
  void WriteNet(Net::NetLogLevel p_level, const std::string& p_text) override;
  void OnConnectionRequest(Net::ConnectionRequest& p_request) override;
  void OnPeerConnected(const PeerPtr& p_peer) override;
  void OnPeerDisconnected(const PeerPtr& p_peer, const Net::DisconnectInfo& p_info) override;
  void OnNetworkReceive(const PeerPtr& p_peer, Net::NetDataReader& p_reader, Net::DeliveryMethod p_method) override;
  void OnNetworkError(const Net::NetEndPoint& p_endPoint, int p_socketError) override;
  void OnNetworkReceiveUnconnected(const Net::NetEndPoint&, Net::NetDataReader&, Net::UnconnectedMessageType) override {
  }
  void OnNetworkLatencyUpdate(const PeerPtr&, int) override {}

  // Polls the library's queued events; every callback above runs inside this.
  void Update() override;
  // Also polled on the engine's wake-ups between frames, in the low-latency mode.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  LiteNetEntity() = default;
  void UpdatePeerLists();
  PeerPtr FirstPeer() const;
  static void Log(const std::string& p_line);

  std::unique_ptr<Net::NetManager> manager_;
  // In the low-latency mode the poll takes the datagrams off the socket itself (see Update): the
  // phone's client does; a server (the console simulator) keeps its thread receiving, so that
  // its arrival times stay those of its socket and its peers' acks go out at once.
  bool pollTakesDatagrams_ = false;

 private:
  void AddCode(const std::optional<std::string>& p_code, const char* p_line);
  // Hands the library the keys it checks as requests arrive: none at all when the entity
  // accepts no incoming connection, the accepted codes when it checks them, else no check.
  void PublishAcceptedKeys();
  // Requests the library refused on arrival, written through the limiter (from Update).
  void LogKeyRefusals();
  void RetireManager();
  bool WriteFramed(const PeerPtr& p_peer, std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes);
  // The count of refusals that were not written, once per period (from Update).
  void LogSuppressedRefusals();

  Engine::Subscription<> tick_;
  Net::NetDataReader _tempDataReader;
  Net::NetDataWriter _tempDataWriter{4160};
  Net::NetDataWriter _dataWriter{4160};
  ByteArray _openedMessage;  // plaintext behind _tempDataReader
  bool _clearAcceptedCodesOnSuccessfulConnection = false;
  bool _acceptIncomingConnections = false;
  bool _checkConnectionCodes = false;
  Net::DeliveryMethod _outgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;
  std::vector<IRequestControl*> _requestControl;
  std::map<PeerPtr, std::shared_ptr<IEncryptor>> _encryptors;
  std::set<std::string> _acceptedCodes;
  std::map<Net::NetEndPoint, std::string> _acceptedRequestCodes;
  std::map<std::string, IEncryptor::Verifier> _verifiersByCode;
  std::uint64_t keyRefusalsLogged_ = 0;
  // Lines a remote peer can cause, one per kind and interval under a flood.
  Engine::LogLimiter keyRefusalLog_;
  Engine::LogLimiter receiveLog_;
  std::vector<PeerPtr> _peers;
  std::vector<PeerPtr> _connectedPeers;
  NetLogHandler _netLogger;
  RefusalLog _refusalLog;
  std::optional<DisconnectCause> _lastDisconnect;
  // A Stop during the poll parks the manager here: it is freed when the poll has returned.
  std::unique_ptr<Net::NetManager> retiredManager_;
  bool polling_ = false;
};

template <class T>
bool LiteNetEntity::Send(const PeerPtr& p_peer, std::uint8_t p_msgType, const T* p_obj) {
  if (!p_peer || p_peer->ConnectionState() != Net::ConnectionState::Connected) {
    Engine::Log::Warning("[LiteNetEntity] try to send to a " +
                         std::string(p_peer ? Net::ToString(p_peer->ConnectionState()) : "missing") + " peer state.");
    return false;
  }
  Net::NetDataWriter& writer = GetDataWriter(p_peer);
  try {
    writer.Reset();
    writer.Put(p_msgType);
    if (p_obj) {
      if constexpr (SelfSerializing<T>) {
        p_obj->Serialize(writer);
      } else {
        NetSerializer<T>::Write(writer, *p_obj);
      }
    }
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
    writer.Reset();
    return false;
  }
  return EncryptAndSend(p_peer, writer, _outgoingDeliveryMethod);
}

}  // namespace Haldor::LiteNetNetworking
