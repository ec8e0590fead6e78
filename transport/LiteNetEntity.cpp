// The entity's life, its accepted codes, request controls, encryptors and events.
#include "transport/LiteNetEntity.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetManager.h"

namespace Haldor::LiteNetNetworking {

// The library keeps one global log sink. It is detached only while it is still this entity, so
// that no destroyed object stays registered and another entity's sink is not lost.
LiteNetEntity::~LiteNetEntity() {
  if (Net::NetDebug::Logger() == this) Net::NetDebug::Logger(nullptr);
}

void LiteNetEntity::Log(const std::string& p_line) { Engine::Log::Info(p_line); }

// Starts from a fresh manager and drops the codes and controls of the previous run, so codes must
// be set after this call. Encryptors, verifiers and endpoint codes are kept here; Stop is what
// clears them.
void LiteNetEntity::ConfigureEntity(const LiteNetEntityConfig& p_config) {
  Log("[LiteNetEntity].StartEntity");
  Net::NetDebug::Logger(this);
  _tempDataReader.Clear();
  _dataWriter.Reset();
  _tempDataWriter.Reset();
  RetireManager();
  _lastDisconnect.reset();
  manager_ = std::make_unique<Net::NetManager>(this);
  UpdatePeerLists();

  _acceptIncomingConnections = p_config.AcceptIncomingConnexionRequests;
  _checkConnectionCodes = p_config.CheckConnectionCodes;
  _outgoingDeliveryMethod = p_config.OutgoingDeliveryMethod;
  // Every other library setting keeps its default: keep-alive every 1000 ms, a silent peer
  // dropped after 5000 ms, connect attempts every 500 ms, at most 10, one channel.
  manager_->BroadcastReceiveEnabled(p_config.BroadcastReceiveEnabled);
  manager_->UnconnectedMessagesEnabled(p_config.UnconnectedMessagesEnabled);
  manager_->UpdateTime(p_config.UpdateTime);

  _acceptedCodes.clear();
  _requestControl.clear();
  for (const auto& control : p_config.ConnexionRequestControl) {
    if (control) _requestControl.push_back(control.Get());
  }
  keyRefusalsLogged_ = 0;
  // Has to follow the new flags and the cleared codes: with code checking on, the library now
  // holds an empty list and refuses requests until a code is added.
  PublishAcceptedKeys();
}

// An empty list and no list mean opposite things: the empty vector refuses every key, while
// nullopt turns the check off. The library gets a list built here and does not follow
// _acceptedCodes by itself, so a change to the codes must be followed by this call.
void LiteNetEntity::PublishAcceptedKeys() {
  if (!manager_) return;
  if (!_acceptIncomingConnections) {
    manager_->AcceptedKeys(std::vector<std::string>{});
  } else if (_checkConnectionCodes) {
    manager_->AcceptedKeys(std::vector<std::string>(_acceptedCodes.begin(), _acceptedCodes.end()));
  } else {
    manager_->AcceptedKeys(std::nullopt);
  }
}

void LiteNetEntity::LogKeyRefusals() {
  if (!manager_) return;
  const std::uint64_t refused = manager_->KeyRefusals();
  if (refused <= keyRefusalsLogged_) {
    keyRefusalsLogged_ = refused;  // a restarted manager counts from 0
    return;
  }
  // The manager's counter is cumulative, so only its growth since the last poll is logged: 8
  // refusals now against 5 already logged gives 3 fresh ones.
  const std::uint64_t fresh = refused - keyRefusalsLogged_;
  keyRefusalsLogged_ = refused;
  // One line per kind and interval under a flood; the limiter adds the count of the others.
  const char* line = _acceptIncomingConnections
                         ? "[LiteNetEntity].OnConnectionRequest rejected, wrong Connexion code."
                         : "[LiteNetEntity].OnConnectionRequest rejected, Entity don't accept incoming connexions.";
  keyRefusalLog_.Write(Engine::LogLevel::Info, "OnConnectionRequest.KeyRefused", line, static_cast<long long>(fresh));
}

void LiteNetEntity::Stop() {
  Log("[LiteNetEntity].Stop");
  // Detached before the manager stops, so the lines the library writes while stopping no longer
  // reach this entity.
  if (Net::NetDebug::Logger() == this) Net::NetDebug::Logger(nullptr);
  RetireManager();
  _tempDataWriter.Reset();
  _dataWriter.Reset();
  _acceptedCodes.clear();
  _requestControl.clear();
  _encryptors.clear();
  _acceptedRequestCodes.clear();
  _verifiersByCode.clear();
  UpdatePeerLists();
}

void LiteNetEntity::RetireManager() {
  if (!manager_) return;
  manager_->Stop();
  // Stopping from inside the poll (a client's disconnection): free the manager afterwards.
  if (polling_) {
    retiredManager_ = std::move(manager_);
  } else {
    manager_.reset();
  }
}

bool LiteNetEntity::IsConnected() const {
  if (!manager_) return false;
  const PeerPtr first = manager_->FirstPeer();
  return first && first->ConnectionState() == Net::ConnectionState::Connected;
}

PeerPtr LiteNetEntity::FirstPeer() const { return manager_ ? manager_->FirstPeer() : nullptr; }

// Peers() and ConnectedPeers() hand out references to these two vectors, so a loop over them
// breaks if its body leads here, for example through Stop.
void LiteNetEntity::UpdatePeerLists() {
  _peers.clear();
  _connectedPeers.clear();
  if (!manager_) return;
  manager_->GetPeers(_peers, Net::ConnectionState::Any);
  manager_->GetPeers(_connectedPeers, Net::ConnectionState::Connected);
}

void LiteNetEntity::Update() {
  if (!manager_) return;
  // Polled between frames too (the low-latency capture's period): the poll takes the datagrams
  // off the socket itself, so an ack no longer wakes the library's thread on its way here.
  const Engine::Runtime* runtime = Engine::Runtime::Current();
  // Decided anew on each poll, since the tick period can differ from one to the next. The caller
  // receives only if the entity opts in, a runtime exists and its period is above 0.
  manager_->CallerReceives(pollTakesDatagrams_ && runtime != nullptr && runtime->TickPeriod() > 0);
  // Callbacks run inside PollEvents and may call Stop. The flag makes RetireManager park the
  // manager instead of destroying an object whose method is still executing.
  polling_ = true;
  try {
    manager_->PollEvents();
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  }
  // Reached after a std::exception as well, because the catch above swallows it, so the flag
  // cannot stay set. The parked manager is freed next, and manager_ may be null by then, which
  // LogKeyRefusals checks for.
  polling_ = false;
  retiredManager_.reset();
  LogSuppressedRefusals();
  LogKeyRefusals();
}

void LiteNetEntity::OnEnable() {
  if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
    tick_ = Engine::Subscription<>(runtime->Ticked(), [this] { Update(); });
  }
}

void LiteNetEntity::OnDisable() { tick_ = {}; }

void LiteNetEntity::OnDestroy() { Stop(); }

// --- accepted codes; the codes themselves never reach the log ---

void LiteNetEntity::AddCode(const std::optional<std::string>& p_code, const char* p_line) {
  // A null or already accepted code changes nothing: no log line and no publishing.
  if (!p_code || _acceptedCodes.count(*p_code) > 0) return;
  Log(p_line);
  _acceptedCodes.insert(*p_code);
  PublishAcceptedKeys();
}

void LiteNetEntity::SetAutorizedConnectionCode(const std::optional<std::string>& p_code, bool p_clearOnConnection) {
  _clearAcceptedCodesOnSuccessfulConnection = p_clearOnConnection;
  _acceptedCodes.clear();
  AddCode(p_code, "[LiteNetEntity].SetAutorizedConnectionCode");
  // Needed although AddCode publishes too: with a null code AddCode returns early, and the library
  // would go on accepting the codes just cleared.
  PublishAcceptedKeys();
}

void LiteNetEntity::SetAutorizedConnectionCode(const std::vector<std::optional<std::string>>& p_codes,
                                               bool p_clearOnConnection) {
  _clearAcceptedCodesOnSuccessfulConnection = p_clearOnConnection;
  _acceptedCodes.clear();
  for (const auto& code : p_codes) AddCode(code, "[LiteNetEntity].SetAutorizedConnectionCode");
  // Covers a list that is empty or holds only nulls, where no AddCode call publishes the cleared
  // set.
  PublishAcceptedKeys();
}

void LiteNetEntity::AddAutorizedConnectionCode(const std::optional<std::string>& p_code, bool p_clearOnConnection) {
  // The flag is one setting for the whole entity, so this call also changes it for codes added
  // earlier, even when p_code is null or already known.
  _clearAcceptedCodesOnSuccessfulConnection = p_clearOnConnection;
  AddCode(p_code, "[LiteNetEntity].AddAutorizedConnectionCode");
}

void LiteNetEntity::AddAutorizedConnectionCode(const std::vector<std::optional<std::string>>& p_codes,
                                               bool p_clearOnConnection) {
  _clearAcceptedCodesOnSuccessfulConnection = p_clearOnConnection;
  for (const auto& code : p_codes) AddCode(code, "[LiteNetEntity].AddAutorizedConnectionCode");
}

void LiteNetEntity::ClearAutorizedConnectionCode() {
  Log("[LiteNetEntity].ClearAutorizedConnectionCode");
  _acceptedCodes.clear();
  PublishAcceptedKeys();
}

void LiteNetEntity::ClearAutorizedConnectionCode(const std::string& p_code) {
  if (_acceptedCodes.erase(p_code) == 0) return;
  Log("[LiteNetEntity].ClearAutorizedConnectionCode");
  PublishAcceptedKeys();
}

// Remembers which code belongs to an endpoint, so that OnPeerConnected can report it. A later code
// for the same endpoint replaces the earlier one.
void LiteNetEntity::RegisterCode(const Net::NetEndPoint& p_endpoint, const std::optional<std::string>& p_code) {
  Log("[LiteNetEntity].RegisterCode");
  if (!p_code) return;
  _acceptedRequestCodes[p_endpoint] = *p_code;
  // The gate is set at this moment only: a verifier registered later for the same code does not
  // reach endpoints already registered, so RegisterVerifierForCode comes first.
  if (auto verifier = _verifiersByCode.find(*p_code); verifier != _verifiersByCode.end() && manager_) {
    manager_->SetMessageGate(p_endpoint, verifier->second);
  }
}

void LiteNetEntity::RegisterVerifierForCode(const std::string& p_code, const std::shared_ptr<IEncryptor>& p_encryptor) {
  if (!p_encryptor) return;
  IEncryptor::Verifier verifier = p_encryptor->MakeVerifier();
  // The default MakeVerifier returns an empty function; leaving here keeps something that cannot
  // be called from being set as a gate.
  if (!verifier) return;
  Log("[LiteNetEntity].RegisterVerifierForCode " + p_encryptor->Name());
  _verifiersByCode[p_code] = std::move(verifier);
}

// --- controls and encryptors ---

void LiteNetEntity::RegisterRequestControl(IRequestControl* p_requestControl) {
  if (!p_requestControl) return;
  Log("[LiteNetEntity].RegisterRequestControl " + p_requestControl->ToString());
  // Duplicates are not filtered: a control registered twice is consulted twice, and each
  // unregistration removes one entry.
  _requestControl.push_back(p_requestControl);
}

void LiteNetEntity::UnregisterRequestControl(IRequestControl* p_requestControl) {
  if (!p_requestControl) return;
  Log("[LiteNetEntity].UnregisterRequestControl " + p_requestControl->ToString());
  auto it = std::find(_requestControl.begin(), _requestControl.end(), p_requestControl);
  if (it != _requestControl.end()) _requestControl.erase(it);
}

// The map is keyed by the peer object, not by its address. Replacing an encryptor takes
// UnregisterEncryptorForPeer first.
void LiteNetEntity::RegisterEncryptorForPeer(const PeerPtr& p_peer, std::shared_ptr<IEncryptor> p_encryptor) {
  if (!p_peer || !p_encryptor || _encryptors.count(p_peer) > 0) return;  // the first registration stays
  Log("[LiteNetEntity].Register " + p_encryptor->Name() + " For " + p_peer->EndPoint().ToString());
  _encryptors.emplace(p_peer, std::move(p_encryptor));
}

void LiteNetEntity::UnregisterEncryptorForPeer(const PeerPtr& p_peer) {
  if (!p_peer || _encryptors.erase(p_peer) == 0) return;
  Log("[LiteNetEntity].Unregister IEncryptor For " + p_peer->EndPoint().ToString());
}

// --- events ---

void LiteNetEntity::FireOnConnectedPeer(const PeerPtr& p_peer, const std::optional<std::string>& p_code) {
  if (!OnConnectedPeer.Empty()) OnConnectedPeer.Invoke(p_peer, p_code);
}
void LiteNetEntity::FireOnDisconnectedPeer(const PeerPtr& p_peer) {
  if (!OnDisconnectedPeer.Empty()) OnDisconnectedPeer.Invoke(p_peer);
}
void LiteNetEntity::FireOnReceive(const PeerPtr& p_peer, Net::NetDataReader& p_reader) {
  if (!OnReceive.Empty()) OnReceive.Invoke(p_peer, p_reader);
}
void LiteNetEntity::FireOnNetworkError(const Net::NetEndPoint& p_endPoint, std::int32_t p_socketErrorCode) {
  if (!OnError.Empty()) OnError.Invoke(p_endPoint, p_socketErrorCode);
}

void LiteNetEntity::WriteNet(Net::NetLogLevel p_level, const std::string& p_text) {
  if (_netLogger) _netLogger(p_level, p_text);
}

}  // namespace Haldor::LiteNetNetworking
