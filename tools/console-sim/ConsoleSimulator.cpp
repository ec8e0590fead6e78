// The simulator's life: options, listening, admission (given code or pairing registration),
// and the phones' connections.
#include "tools/console-sim/ConsoleSimulator.h"

#include <algorithm>
#include <cmath>

#include "link/AudioFrame.h"
#include "pairing/Constants.h"
#include "pairing/IPManager.h"
#include "pairing/Responses.h"
#include "pairing/WebRequests.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/NetworkInterfaces.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/net/NetManager.h"
#include "tools/console-sim/AdmissionControls.h"
#include "tools/console-sim/Session.h"
#include "tools/console-sim/SimConsoleConnector.h"
#include "tools/console-sim/SimulatorDriver.h"
#include "tools/pairing-service/PairingService.h"
#include "transport/AES256AuthEncryptor.h"
#include "transport/LiteNetServer.h"

namespace ConsoleSim {
namespace {

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::AuthorizedCodeRequestControl;
using Haldor::LiteNetNetworking::ClientNumberRequestControl;
using Haldor::LiteNetNetworking::LiteNetServer;
using Haldor::LiteNetNetworking::LiteNetServerConfig;

constexpr std::size_t kKeyBytes = 32;

double Now() { return Engine::Time::RealtimeSinceStartupAsDouble(); }

// A 256-bit key from its Base64 text, or nothing.
std::optional<std::vector<std::uint8_t>> DecodeKey(const std::string& p_base64) {
  auto key = Crypto::Base64Decode(p_base64);
  if (!key || key->size() != kKeyBytes) return std::nullopt;
  return key;
}

// The host of "host:port", "[v6]:port" or a bare host.
std::string ServiceHost(const std::string& p_service) {
  if (p_service.starts_with('[')) return p_service.substr(1, p_service.find(']') - 1);
  const auto colon = p_service.rfind(':');
  if (colon == std::string::npos || p_service.find(':') != colon) return p_service;
  return p_service.substr(0, colon);
}

}  // namespace

ConsoleSimulator::ConsoleSimulator(ConsoleSimOptions p_options)
    : options_(std::move(p_options)), config_(std::make_unique<LiteNetServerConfig>()) {
  frameScratch_.reserve(Haldor::Network::Client::AudioFrame::MaxSamples);
  if (!Engine::Runtime::Current()) return;  // Start reports it
  Engine::GameObject* object = Engine::GameObject::Create("ConsoleSimulator");
  object_ = object;
  auto* server = object->AddComponent<LiteNetServer>();
  server_ = server;
  auto* driver = object->AddComponent<SimulatorDriver>();
  driver->owner = this;
  driver_ = driver;
  server->OnConnectedPeer += [this](const std::shared_ptr<Net::NetPeer>& p_peer,
                                    const std::optional<std::string>& p_code) { OnConnectedPeer(p_peer, p_code); };
  server->OnDisconnectedPeer += [this](const std::shared_ptr<Net::NetPeer>& p_peer) { OnDisconnectedPeer(p_peer); };
  server->OnReceive += [this](const std::shared_ptr<Net::NetPeer>& p_peer, Net::NetDataReader& p_reader) {
    OnReceive(p_peer, p_reader);
  };
}

ConsoleSimulator::~ConsoleSimulator() {
  // The driver is cut off first, so that it cannot call into a simulator that is being destroyed.
  // The object must go at once, not at the end of the frame, because the server's handlers capture
  // this. The request controls are members and are freed after this body, so they outlive the
  // server that points to them.
  if (SimulatorDriver* driver = driver_.Get()) driver->owner = nullptr;
  // The server stops with its object; its handlers (which point here) go with it.
  if (Engine::GameObject* object = object_.Get()) Engine::Object::DestroyImmediate(object);
}

LiteNetServer* ConsoleSimulator::Server() const { return server_.Get(); }

// Prefers the live port of the running server, which is the real one when the options asked for
// port 0. Otherwise it gives the port remembered by Start.
int ConsoleSimulator::Port() const {
  LiteNetServer* server = server_.Get();
  if (server && server->Manager()) return server->Manager()->LocalPort();
  return boundPort_;
}

int ConsoleSimulator::ConnectedPhones() const {
  int count = 0;
  for (const auto& session : sessions_) count += session->Connected() ? 1 : 0;
  return count;
}

// Empty in every state but Listening, so the code is not handed out after a stop or a failure. On
// a link in clear both key texts stay empty.
std::optional<ConsoleSimulator::Admission> ConsoleSimulator::Admitted() const {
  if (state_ != State::Listening || code_.empty()) return std::nullopt;
  Admission admission{code_, {}, {}};
  if (!encKey_.empty()) admission.encKey = Crypto::Base64Encode(encKey_);
  if (!authKey_.empty()) admission.authKey = Crypto::Base64Encode(authKey_);
  return admission;
}

void ConsoleSimulator::Say(const std::string& p_line) const {
  if (options_.log) {
    options_.log(p_line);
  } else {
    Engine::Log::Info("[ConsoleSimulator] " + p_line);
  }
}

Engine::Outcome ConsoleSimulator::CheckOptions() const {
  const Schedule& schedule = options_.schedule;
  if (options_.port < 0 || options_.port > 65535) return Engine::Outcome::Failure("the port must be within 0..65535");
  if (options_.maxPhones < 1) return Engine::Outcome::Failure("at least one phone must be allowed");
  if (options_.sampleRate <= 0) return Engine::Outcome::Failure("the sample rate must be positive");
  if (!(options_.toneHz >= 0) || !std::isfinite(options_.toneHz)) {
    return Engine::Outcome::Failure("the test tone frequency must be 0 (none) or positive");
  }
  if (!(schedule.assignAfter >= 0) || !(schedule.micOnAfter >= 0) || !std::isfinite(schedule.assignAfter) ||
      !std::isfinite(schedule.micOnAfter)) {
    return Engine::Outcome::Failure("the ASSIGN and MIC_ON times must be 0 or more seconds");
  }
  if (schedule.micOffAfter && !(*schedule.micOffAfter >= std::max(schedule.assignAfter, schedule.micOnAfter) &&
                                std::isfinite(*schedule.micOffAfter))) {
    return Engine::Outcome::Failure("MIC_OFF must come after ASSIGN and MIC_ON");
  }
  if (schedule.calibration && !std::isfinite(*schedule.calibration)) {
    return Engine::Outcome::Failure("the calibration value must be a finite number");
  }
  if (options_.code.empty()) {
    if (!options_.encKey.empty() || !options_.authKey.empty())
      return Engine::Outcome::Failure("keys are given without a code");
    if (!(options_.registrationTimeout > 0))
      return Engine::Outcome::Failure("the registration time-out must be positive");
    if (options_.titleId.empty()) return Engine::Outcome::Failure("the title identifier must not be empty");
    return {};
  }
  if (IsSealed(options_.platform)) {
    if (!DecodeKey(options_.encKey))
      return Engine::Outcome::Failure("an XB1 link needs an encryption key: Base64 of 32 bytes");
    if (!DecodeKey(options_.authKey)) {
      return Engine::Outcome::Failure("an XB1 link needs an authentication key: Base64 of 32 bytes");
    }
  }
  return {};
}

Engine::Outcome ConsoleSimulator::Start() {
  if (state_ != State::Idle) return Engine::Outcome::Failure("the simulator was already started");
  if (Engine::Outcome checked = CheckOptions(); !checked) {
    Fail(checked.reason());
    return checked;
  }
  LiteNetServer* server = server_.Get();
  if (!server) {
    Fail("no running engine holds the simulator's scene object");
    return Engine::Outcome::Failure(failure_);
  }
  config_->Port = options_.port;
  config_->AcceptIncomingConnexionRequests = true;
  config_->CheckConnectionCodes = true;
  config_->OutgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;  // audio frames need fragmenting
  server->ConfigureEntity(*config_);  // clears codes and controls: admission is set up after
  if (!server->StartServer()) {
    Fail("cannot listen on port " + std::to_string(options_.port));
    return Engine::Outcome::Failure(failure_);
  }
  boundPort_ = Port();
  Say("listening on port " + std::to_string(boundPort_) + " as " + std::string(PlatformName(options_.platform)) +
      (IsSealed(options_.platform) ? " (sealed link)" : " (link in clear)"));

  if (!options_.code.empty()) {
    std::vector<std::uint8_t> encKey, authKey;
    if (IsSealed(options_.platform)) {
      encKey = *DecodeKey(options_.encKey);
      authKey = *DecodeKey(options_.authKey);
    } else if (!options_.encKey.empty() || !options_.authKey.empty()) {
      Say("the keys are not used: a " + std::string(PlatformName(options_.platform)) + " link runs in clear");
    }
    Admit(options_.code, std::move(encKey), std::move(authKey));
    return {};
  }

  state_ = State::Registering;
  registrationDeadline_ = Now() + options_.registrationTimeout;
  std::string localIp = options_.localIp;
  if (localIp == "auto") {
    localIp = Haldor::Companion::IPManager::GetIP(Haldor::Companion::IPManager::ADDRESSFAM::IPv4);
  } else if (localIp.empty()) {
    std::string why;
    localIp = Engine::LocalAddressToward(ServiceHost(Haldor::Companion::Constants::SERVER_ADRESS()), &why);
    if (localIp.empty()) {
      Fail("no address of this machine reaches the pairing service (" + why + "); give --local-ip");
      return Engine::Outcome::Failure(failure_);
    }
  }
  Say("phones will be sent to " + localIp + ":" + std::to_string(boundPort_));
  connector_ = std::make_unique<SimConsoleConnector>(driver_.Get(), options_.titleId,
                                                     std::string(PlatformName(options_.platform)), localIp);
  Say("registering with the pairing service at " + connector_->GetServerEndpoint());
  Register();
  if (state_ == State::Failed) return Engine::Outcome::Failure(failure_);  // the request could not even start
  return {};
}

std::string ConsoleSimulator::ServiceFailureText() const {
  return connector_ ? connector_->LastFailure() : std::string();
}

void ConsoleSimulator::Register() {
  connector_->Register([this](Haldor::Companion::CompanionErrors p_outcome,
                              const std::optional<Haldor::Companion::ConsoleConnectResponse>& p_response) {
    OnRegistered(p_outcome, p_response);
  });
}

void ConsoleSimulator::Admit(const std::string& p_code, std::vector<std::uint8_t> p_encKey,
                             std::vector<std::uint8_t> p_authKey) {
  LiteNetServer* server = server_.Get();
  if (!server) return;
  code_ = p_code;
  encKey_ = std::move(p_encKey);
  authKey_ = std::move(p_authKey);
  // A renewed PIN comes with a new code: the old one's controls go first.
  if (codeControl_) server->UnregisterRequestControl(codeControl_.get());
  if (seatControl_) server->UnregisterRequestControl(seatControl_.get());
  // The code first, so that a stranger is reported as such even when every seat is taken.
  auto say = [this](const std::string& p_line) { Say(p_line); };
  codeControl_ = std::make_unique<CountingControl>(std::make_unique<AuthorizedCodeRequestControl>(code_),
                                                   "wrong connection code", say);
  seatControl_ =
      std::make_unique<CountingControl>(std::make_unique<ClientNumberRequestControl>(options_.maxPhones),
                                        "all " + std::to_string(options_.maxPhones) + " seats are taken", say);
  server->RegisterRequestControl(codeControl_.get());
  server->RegisterRequestControl(seatControl_.get());
  server->SetAutorizedConnectionCode(code_, false);
  // The tag of every unfragmented message from a phone with the code is checked before it
  // takes a sequence number.
  if (IsSealed(options_.platform)) {
    server->RegisterVerifierForCode(code_, std::make_shared<AES256AuthEncryptor>(encKey_, authKey_));
  }
  keyRefusalsSeen_ = 0;
  state_ = State::Listening;
  Say("admitting phones that carry the connection code");
}

void ConsoleSimulator::OnRegistered(Haldor::Companion::CompanionErrors p_error,
                                    const std::optional<Haldor::Companion::ConsoleConnectResponse>& p_response) {
  if (state_ != State::Registering && !renewing_) return;
  renewing_ = false;
  using Haldor::Companion::CompanionErrors;
  if (p_error == CompanionErrors::UnknownError) {
    // Unreachable, a TLS failure, a time-out or an HTTP error: the error line above says which.
    return Fail("the registration with the pairing service failed (" +
                std::string(Haldor::Companion::ToString(p_error)) + ")");
  }
  if (p_error != CompanionErrors::NoError) {
    return Fail("the pairing service answered " + std::string(Haldor::Companion::ToString(p_error)));
  }
  if (!p_response) return Fail("the pairing service sent no registration answer");
  if (!p_response->success) return Fail("the pairing service refused the registration");
  if (!p_response->Result || p_response->Result->code.empty()) {
    return Fail("the registration answer carries no connection code");
  }
  const std::optional<std::string> pin = PairingService::PinFromMessage(p_response->message);
  if (!pin) return Fail("the registration answer carries no PIN");
  std::vector<std::uint8_t> encKey, authKey;
  if (IsSealed(options_.platform)) {
    auto enc = DecodeKey(p_response->Result->encKey);
    auto auth = DecodeKey(p_response->Result->authKey);
    if (!enc || !auth) return Fail("the registration answer's keys are not Base64 of 32 bytes");
    encKey = std::move(*enc);
    authKey = std::move(*auth);
  }
  pin_ = pin;
  ++pinsIssued_;
  pinIssuedAt_ = Now();
  sessionsAtPin_ = sessions_.size();
  Say("registered with the pairing service; the PIN is ready");
  Admit(p_response->Result->code, std::move(encKey), std::move(authKey));
}

// Records the reason and enters Failed from any state. Start passes the stored reason on to its
// caller.
void ConsoleSimulator::Fail(std::string p_reason) {
  failure_ = std::move(p_reason);
  // Must be read before the state is overwritten. A failure from Idle, such as a bad option, has
  // no running server to stop.
  const bool wasRunning = state_ == State::Registering || state_ == State::Listening;
  state_ = State::Failed;
  Say("failed: " + failure_);
  if (wasRunning) {
    if (LiteNetServer* server = server_.Get()) server->Stop();
  }
}

// Does nothing before Start or after an earlier stop. A failed simulator stays Failed, so its
// reason remains visible.
void ConsoleSimulator::Stop() {
  if (state_ == State::Idle || state_ == State::Stopped) return;
  const double now = Now();
  // Open sessions get one common end time before the server goes down.
  for (auto& session : sessions_) {
    if (session->Connected()) session->disconnectedAt = now;
  }
  if (LiteNetServer* server = server_.Get()) server->Stop();
  if (state_ != State::Failed) state_ = State::Stopped;
  Say("stopped");
}

// Searches from the newest session back, so if a peer object ever appears in two sessions the
// latest one wins. The result stays valid when sessions_ grows, since the vector moves only the
// owning pointers and not the sessions.
ConsoleSimulator::Session* ConsoleSimulator::Find(const std::shared_ptr<Net::NetPeer>& p_peer) const {
  for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
    if ((*it)->peer == p_peer) return it->get();
  }
  return nullptr;
}

// Finds the lowest seat no connected phone holds. If seats 1, 2 and 3 are taken and the phone on 2
// leaves, the next phone gets seat 2. The loop ends because n sessions can fill at most n seats.
int ConsoleSimulator::FreeSeat() const {
  for (int seat = 1;; ++seat) {
    bool taken = false;
    for (const auto& session : sessions_) taken = taken || (session->Connected() && session->seat == seat);
    if (!taken) return seat;
  }
}

// Builds the session completely and adds it to sessions_ last, so a phone that is turned away
// leaves no trace in the list or in the report. FreeSeat therefore does not count the new phone
// itself.
void ConsoleSimulator::OnConnectedPeer(const std::shared_ptr<Net::NetPeer>& p_peer,
                                       const std::optional<std::string>& p_code) {
  LiteNetServer* server = server_.Get();
  if (!p_peer || !server || state_ != State::Listening) return;
  auto session = std::make_unique<Session>(options_.toneHz, options_.sampleRate);
  session->peer = p_peer;
  // The number counts every phone admitted so far and is not reused, while the seat, which decides
  // label and color, is. A phone that comes back gets a new number.
  session->number = static_cast<int>(sessions_.size()) + 1;
  session->seat = FreeSeat();
  session->look = LookForSeat(options_.players, session->seat);
  session->endpoint = p_peer->EndPoint().ToString();
  session->connectedAt = Now();
  // Starts the progress period at the connection, so the first line comes about a second later.
  session->lastProgressAt = session->connectedAt;
  if (IsSealed(options_.platform)) {
    if (p_code && *p_code == code_) {
      server->RegisterEncryptorForPeer(p_peer, std::make_shared<AES256AuthEncryptor>(encKey_, authKey_));
    }
    // Asks the server whether an encryptor is really in place instead of relying on the branch
    // above.
    session->sealed = server->HasEncryptor(p_peer);
    if (!session->sealed) {
      // An XB1 game never talks to a phone in clear.
      Say("a phone connected without the connection code and was dropped");
      if (server->Manager()) server->Manager()->DisconnectPeer(p_peer);
      return;
    }
  }
  Say(PhoneName(session->number) + " connected from " + session->endpoint + " as \"" + session->look.label + "\"" +
      (session->sealed ? " (sealed)" : " (in clear)"));
  sessions_.push_back(std::move(session));
}

void ConsoleSimulator::OnDisconnectedPeer(const std::shared_ptr<Net::NetPeer>& p_peer) {
  Session* session = Find(p_peer);
  if (!session || !session->Connected()) return;
  session->disconnectedAt = Now();
  Say(PhoneName(session->number) + " disconnected after " + std::to_string(session->recorder.Frames()) + " frames, " +
      std::to_string(session->recorder.Samples().size()) + " samples");
}

}  // namespace ConsoleSim
