/*
 * Drives a LAN console link from pairing answer to teardown. ConnectToConsole checks the answer,
 * subscribes to the transport, files the pairing's encryptor under its connection code and starts
 * connecting; the transport's peer event then marks the link up and hands that encryptor to the
 * peer. Disconnect stops the transport and removes the subscriptions. Two states run side by side:
 * connectionState, which listeners hear about, and link_, which follows the peer itself. A
 * coroutine measures latency through the pairing service, not through the link.
 */
#include "link/LiteNetGameClient.h"

#include <stdexcept>

#include "app/ConsoleSelection.h"
#include "audio/AudioData.h"
#include "link/AudioFrame.h"
#include "link/Calibration.h"
#include "link/GameAddress.h"
#include "link/LiteNetNetMessageFloat.h"
#include "pairing/ConnectorComponent.h"
#include "pairing/Constants.h"
#include "pairing/Responses.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "transport/AES256AuthEncryptor.h"

namespace Haldor::Network::Client {

using Haldor::LiteNetNetworking::PeerPtr;

namespace {
std::logic_error NotImplemented(const char* p_what) {
  return std::logic_error(std::string("The method or operation is not implemented: LiteNetGameClient.") + p_what);
}
}  // namespace

void LiteNetGameClient::OnDestroy() {
  // True forces a waiting calibration past the one-second interval, since no later Update will
  // store it.
  StoreCalibration(true);
  if (subscribed_) Unsubscribe();
}

void LiteNetGameClient::ConnectionState(LinkState p_state) {
  if (p_state == connectionState) return;
  // Set before the event is raised, so a handler that asks ConnectionState() already reads the new
  // value.
  connectionState = p_state;
  if (!onConnectionStateChanged_.Empty()) onConnectionStateChanged_.Invoke(p_state);
}

// This call and the next four throw std::logic_error; this client connects through the overload
// that takes a pairing answer.
const TitleStateDescription& LiteNetGameClient::CurrentTitle() const { throw NotImplemented("CurrentTitle"); }
void LiteNetGameClient::Discover() { throw NotImplemented("Discover"); }
void LiteNetGameClient::ResetDiscovery() { throw NotImplemented("ResetDiscovery"); }
void LiteNetGameClient::Cancel() { throw NotImplemented("Cancel"); }
void LiteNetGameClient::ConnectToConsole(IConsole* p_console) {
  (void)p_console;
  throw NotImplemented("ConnectToConsole(IConsole)");
}

void LiteNetGameClient::ConnectToConsole(const Haldor::Companion::CompanionConnectResponse& p_response) {
  auto* transport = client.Get();
  // With one of these missing, link_ and the last link's reason stay as they were; the refusals
  // further down overwrite both.
  if (!transport || !_liteNetClientConfig || !p_response.Result) {
    Engine::Log::Error("LiteNetGameClient.ConnectToConsole: no transport, configuration or pairing result");
    return;
  }
  const auto& result = *p_response.Result;
  // The answer is checked before anything changes: a pairing that cannot work leaves the client
  // down with the reason, instead of claiming a connection that nothing stands behind.
  auto refuse = [this](const std::string& p_why) {
    Engine::Log::Error("LiteNetGameClient.ConnectToConsole: " + p_why + "; not connecting");
    link_ = LinkProgress::Down;
    linkDownReason_ = p_why;
    linkDownTerm_.clear();
  };
  if (const std::string problem = GameAddressProblem(result.gameLocalIp); !problem.empty()) return refuse(problem);
  // The limit works out at 508 - 13 - 4 = 491 bytes, so a code of 491 passes and one of 492 is
  // refused.
  if (result.code.size() > kLargestConnectionCode) {
    return refuse("the connection code of " + std::to_string(result.code.size()) +
                  " bytes is too long for one connect request (at most " + std::to_string(kLargestConnectionCode) +
                  " bytes)");
  }
  // Stays null for consoles other than XB1, and that alone decides sealed_ below.
  std::shared_ptr<Haldor::LiteNetNetworking::IEncryptor> encryptor;
  if (ConsoleSelection::SelectedConsole() == ::Console::XB1) {
    auto encKey = Crypto::Base64Decode(result.encKey);
    auto authKey = Crypto::Base64Decode(result.authKey);
    if (!encKey || !authKey || encKey->size() != 32 || authKey->size() != 32) {
      return refuse("the pairing's keys are not two 256-bit Base64 keys");
    }
    encryptor =
        std::make_shared<Haldor::LiteNetNetworking::AES256AuthEncryptor>(std::move(*encKey), std::move(*authKey));
  }

  ConnectionState(LinkState::Connected);
  // Handlers go on before Connect, so the peer's connected event cannot slip past them.
  Subscribe();
  PrepareBacklog();
  transport->ConfigureEntity(*_liteNetClientConfig);
  // Must precede Connect: OnPeerConnected finds the encryptor by this code, and a sealed link
  // sends nothing until the transport holds one.
  if (encryptor) RegisterEncryptorForCode(result.code, encryptor);
  sealed_ = encryptor != nullptr;
  link_ = LinkProgress::Connecting;
  linkDownReason_.clear();
  linkDownTerm_.clear();  // an earlier link's diagnosis says nothing about this one
  Engine::Log::Info("[CLIENT] link connecting to " + Engine::PrintableText(result.gameLocalIp) + ":" +
                    std::to_string(_liteNetClientConfig->Port));
  transport->Connect(result.gameLocalIp, _liteNetClientConfig->Port, result.code);
  pairedConsole.Host(result.gameLocalIp);
  // A second connect stops the earlier ping loop first; otherwise two would run and overwrite each
  // other's timePing.
  StopCoroutine(pingCoroutine);
  pingCoroutine = StartCoroutine(PingRoutine());
}

void LiteNetGameClient::RegisterEncryptorForCode(const std::string& p_code,
                                                 std::shared_ptr<Haldor::LiteNetNetworking::IEncryptor> p_encryptor) {
  if (!p_encryptor || ConsoleSelection::SelectedConsole() != ::Console::XB1) return;
  // The library checks each message's tag before it takes a sequence number.
  if (auto* transport = client.Get()) transport->RegisterVerifierForCode(p_code, p_encryptor);
  // Moved last because the verifier registration above still needs the pointer. A repeated code
  // replaces its earlier encryptor.
  _encryptorsByCode[p_code] = std::move(p_encryptor);
}

void LiteNetGameClient::Subscribe() {
  if (subscribed_) return;  // a second ConnectToConsole must not deliver every event twice
  auto* transport = client.Get();
  transport->OnConnectedPeer += Engine::MakeDelegate(this, &LiteNetGameClient::OnPeerConnected);
  transport->OnDisconnectedPeer += Engine::MakeDelegate(this, &LiteNetGameClient::OnPeerDisconnected);
  transport->OnReceive += Engine::MakeDelegate(this, &LiteNetGameClient::OnNetworkReceive);
  transport->OnError += Engine::MakeDelegate(this, &LiteNetGameClient::OnError);
  subscribed_ = true;
}

void LiteNetGameClient::Unsubscribe() {
  if (auto* transport = client.Get()) {
    transport->OnConnectedPeer -= Engine::MakeDelegate(this, &LiteNetGameClient::OnPeerConnected);
    transport->OnDisconnectedPeer -= Engine::MakeDelegate(this, &LiteNetGameClient::OnPeerDisconnected);
    transport->OnReceive -= Engine::MakeDelegate(this, &LiteNetGameClient::OnNetworkReceive);
    transport->OnError -= Engine::MakeDelegate(this, &LiteNetGameClient::OnError);
  }
  subscribed_ = false;
}

void LiteNetGameClient::Disconnect() {
  StoreCalibration(true);
  ConnectionState(LinkState::Initialized);
  // A link that is already down keeps its recorded reason, so the diagnosis made in
  // OnPeerDisconnected is not replaced by the generic one.
  if (link_ != LinkProgress::Down) {
    link_ = LinkProgress::Down;
    if (linkDownReason_.empty()) linkDownReason_ = "the phone closed the link";
    linkDownTerm_.clear();
  }
  if (auto* transport = client.Get()) transport->Stop();
  Unsubscribe();
  StopCoroutine(pingCoroutine);
  pingCoroutine = {};
}

void LiteNetGameClient::OnPeerConnected(const PeerPtr& p_peer, const std::optional<std::string>& p_code) {
  Engine::Log::Info("OnPeerConnected");
  if (p_peer) {
    link_ = LinkProgress::Up;
    Engine::Log::Info("[CLIENT] link up with " + p_peer->EndPoint().ToString());
  }
  // Only an XB1 peer that came with a code can be matched to a registered encryptor; for others
  // the link is up and nothing more is installed.
  if (!p_peer || ConsoleSelection::SelectedConsole() != ::Console::XB1 || !p_code) return;
  auto found = _encryptorsByCode.find(*p_code);
  if (found == _encryptorsByCode.end()) return;
  Engine::Log::Info("Register " + p_peer->EndPoint().ToString() + " " + found->second->Name());
  client->RegisterEncryptorForPeer(p_peer, found->second);
}

void LiteNetGameClient::OnError(const Net::NetEndPoint& p_endPoint, std::int32_t p_socketErrorCode) {
  (void)p_socketErrorCode;
  Engine::Log::Error("received OnError " + p_endPoint.ToString());
}

Engine::Routine LiteNetGameClient::PingRoutine() {
  // The first ping waits 2 s after connecting; the loop then pauses 5 s between rounds until the
  // routine is stopped.
  co_await Engine::WaitForSeconds{2.0f};
  for (;;) {
    timePing = Engine::Time::RealtimeSinceStartup();
    // Only a phone that has a pairing service (configured, or used this session) asks it: a
    // link made from a code and keys alone has none to ask.
    ::Connector* pairing = ::Connector::Instance();
    auto* service = pairing ? pairing->AppConnector() : nullptr;
    if (service && (Engine::Settings::Has(Haldor::Companion::PairingSettings::HOST) || service->ServiceUsed())) {
      // The answer may come after this object is destroyed, so the callback holds a Ref and tests
      // it before use.
      Engine::Ref<LiteNetGameClient> self = this;
      service->Ping([self](Haldor::Companion::CompanionErrors, Haldor::Companion::PingResponse) {
        if (self) self->pingCallback();
      });
    }
    co_await Engine::WaitForSeconds{5.0f};
  }
}

// With timePing at 12.0 and the answer at 12.25, latency becomes 0.25 s.
void LiteNetGameClient::pingCallback() { latency = Engine::Time::RealtimeSinceStartup() - timePing; }

void LiteNetGameClient::WriteNet(Net::NetLogLevel p_level, const std::string& p_text) {
  static constexpr const char* kNames[] = {"Warning", "Error", "Trace", "Info"};
  // A level outside the table is labelled Info; a negative one becomes a huge index in the cast
  // and lands there too. The table's order must match NetLogLevel's numbering.
  const auto index = static_cast<std::size_t>(p_level);
  Engine::Log::Info(std::string(index < 4 ? kNames[index] : "Info") + " " + p_text);
}

}  // namespace Haldor::Network::Client
