/*
 * Routes calls to one active console client and raises that client's events again as static
 * events. ChooseConsole drives the sequence: shut the old client down and drop its handlers, pick
 * the client for the console, initialize it with the accepted titles, then subscribe. Awake fills
 * those titles, so it has to run first for the client to receive them. Each operation looks the
 * client up again through Instance(), so a client destroyed in between is noticed before it is
 * called.
 */
#include "link/NetworkController.h"

#include "app/GameGlobals.h"
#include "link/LiteNetGameClient.h"
#include "pairing/Responses.h"

namespace Haldor::Network::Client {
namespace {

// The platform title identifiers of the accepted titles.
constexpr std::int32_t kCantora2018First = 0x1A2B3C01;
constexpr std::int32_t kCantora2018Second = 0x1A2B3C02;
constexpr std::int32_t kChartbreakSing2 = 0x2B3C4D05;

std::shared_ptr<ITitleDescription> Title(const char* p_name, std::int32_t p_id, const std::string& p_gameId) {
  return std::make_shared<TitleStateDescription>(p_name, p_id, p_gameId);
}

}  // namespace

// Builds new descriptions at every call, whatever the target, and the switch picks among them.
// Cantora 2018 is listed twice, with the same name and game id, because it has two title
// identifiers. ALL gives six entries: the four QX ones, then ZEP, then RW.
TitleList NetworkController::TitlesFor(::SKU p_sku) {
  TitleList qx = {Title("Cantora 2018", kCantora2018First, TitleStateDescription::GameId_QX_2018),
                  Title("Cantora 2018", kCantora2018Second, TitleStateDescription::GameId_QX_2018),
                  Title("Cantora 2019", 0, TitleStateDescription::GameId_QX_2019),
                  Title("Cantora 2020", 0, TitleStateDescription::GameId_QX_2020)};
  auto zep = Title("Chartbreak Sing 2", kChartbreakSing2, TitleStateDescription::GameId_QX_2019);
  auto rw = Title("Stagelight 2019", 0, TitleStateDescription::GameId_RW_2019);
  switch (p_sku) {
    case ::SKU::QX:
      return qx;
    case ::SKU::ZEP:
      return {zep};
    case ::SKU::RW:
      return {rw};
    case ::SKU::ALL:
      qx.push_back(zep);
      qx.push_back(rw);
      return qx;
  }
  // Reached only by a value outside the cases above, which gets an empty list.
  return {};
}

INetworkController* NetworkController::Instance() {
  // The raw pointer can't tell that its object was destroyed, but the engine reference can. Both
  // fields are cleared so that later calls return null directly. A client that is not an engine
  // object gets no such check: whoever destroys it must first call Instance(nullptr).
  if (instanceIsObject && instanceObject.IsMissing()) {
    instanceSpecific = nullptr;
    instanceIsObject = false;
  }
  return instanceSpecific;
}

void NetworkController::Instance(INetworkController* p_client) {
  instanceSpecific = p_client;
  // A null client or one that is not an engine object gives null here, which turns the destruction
  // check off. The setter neither shuts down the previous client nor moves the subscriptions;
  // ChooseConsole does both around it.
  auto* object = dynamic_cast<Engine::Object*>(p_client);
  instanceObject = object;
  instanceIsObject = object != nullptr;
}

void NetworkController::Awake() {
  instance_ = this;
  const TitleList titles = TitlesFor(GameGlobals::Instance().SKUTarget());
  // The list is static and outlives this object, so the titles are added behind whatever it
  // already holds.
  authorizedTitles.insert(authorizedTitles.end(), titles.begin(), titles.end());
}

void NetworkController::ChooseConsole(::Console p_console) {
  if (INetworkController* client = Instance()) {
    // Shutdown comes before the handlers are dropped, so events the client raises while shutting
    // down still reach the app.
    client->Shutdown();
    UnregisterCallbacks();
  }
  switch (p_console) {
    case ::Console::PS4:
    case ::Console::Switch:
    case ::Console::XB1:
    case ::Console::PS5:
      Instance(LiteNetGameClient::Instance());
      break;
    default:
      break;  // None and Steam keep the client as it was
  }
  // Also runs for None and Steam: the client kept from before was shut down above, so it is
  // initialized and subscribed again here. Subscribing comes last, so events raised inside
  // Initialize are not relayed.
  if (Instance()) {
    Initialize(authorizedTitles);
    RegisterCallbacks();
  }
}

void NetworkController::Initialize(const TitleList& p_authorizedTitle) {
  if (INetworkController* client = Instance()) client->Initialize(p_authorizedTitle);
}

namespace {

// The facade's handlers on the active client's events, held as values: they go together when
// the client changes. A client that is an engine object may be destroyed first; its events went
// with it, and there is nothing left to unsubscribe from.
class ClientHandlers {
 public:
  explicit ClientHandlers(INetworkController& p_client)
      : owner_(dynamic_cast<Engine::Object*>(&p_client)),
        ownerIsObject_(owner_ != nullptr),
        assign_(p_client.OnAssignMessage(), NetworkController::OnOnAssignMessage),
        state_(p_client.OnConnectionStateChanged(), NetworkController::OnOnConnectionStateChanged),
        discovery_(p_client.OnDiscoveryCompleted(), NetworkController::OnOnDiscoveryCompleted),
        message_(p_client.OnMessageReceived(), NetworkController::OnOnMessageReceived),
        micOff_(p_client.OnMicrophoneOffReceived(), NetworkController::OnOnMicrophoneOffReceived),
        micOn_(p_client.OnMicrophoneOnReceived(), NetworkController::OnOnMicrophoneOnReceived),
        presence_(p_client.OnPresenceUpdated(), NetworkController::OnOnPresenceUpdated),
        title_(p_client.OnTitleStateChanged(), NetworkController::OnOnTitleStateChanged),
        calibration_(p_client.OnFloatReceived(), NetworkController::OnOnCalibrationReceived) {}
  ClientHandlers(const ClientHandlers&) = delete;
  ClientHandlers& operator=(const ClientHandlers&) = delete;
  ClientHandlers(ClientHandlers&&) = delete;
  ClientHandlers& operator=(ClientHandlers&&) = delete;
  ~ClientHandlers() {
    // For a live client, or one that is not an engine object, the subscriptions' own destructors
    // do the work after this body. For a destroyed one, each must be released here first, so a
    // subscription added to the class needs its line below too.
    if (!ownerIsObject_ || !owner_.IsMissing()) return;
    assign_.Release();
    state_.Release();
    discovery_.Release();
    message_.Release();
    micOff_.Release();
    micOn_.Release();
    presence_.Release();
    title_.Release();
    calibration_.Release();
  }

 private:
  Engine::Ref<Engine::Object> owner_;
  // Tells a client that was never an engine object from one since destroyed. Declared after owner_
  // because it is initialized from it.
  bool ownerIsObject_;
  Engine::Subscription<const std::string&, const Color&> assign_;
  Engine::Subscription<LinkState> state_;
  Engine::Subscription<> discovery_;
  Engine::Subscription<const NetworkMsg&> message_;
  Engine::Subscription<> micOff_;
  Engine::Subscription<> micOn_;
  Engine::Subscription<IConsole*> presence_;
  Engine::Subscription<const TitleStateDescription&> title_;
  Engine::Subscription<float> calibration_;
};

// Never destroyed at exit: by then the client may be gone, and its events with it.
std::unique_ptr<ClientHandlers>& Handlers() {
  static auto* handlers = new std::unique_ptr<ClientHandlers>();  // NOLINT(cppcoreguidelines-owning-memory)
  return *handlers;
}

}  // namespace

void NetworkController::RegisterCallbacks() {
  INetworkController* client = Instance();
  if (!client) return;
  // The new handlers are built before the assignment destroys the old ones, so a repeated call
  // still ends with one set.
  Handlers() = std::make_unique<ClientHandlers>(*client);
}

// Does nothing when no handlers are held.
void NetworkController::UnregisterCallbacks() { Handlers().reset(); }

// --- pass-throughs: harmless while no client is active ---

LinkState NetworkController::ConnectionState() {
  INetworkController* client = Instance();
  return client ? client->ConnectionState() : LinkState::NotInitialized;
}
const TitleStateDescription* NetworkController::CurrentTitle() {
  INetworkController* client = Instance();
  // Points at the description the client itself returns by reference, so callers must check for
  // null and not keep it beyond the client.
  return client ? &client->CurrentTitle() : nullptr;
}
IConsole* NetworkController::PairedConsole() {
  INetworkController* client = Instance();
  return client ? client->PairedConsole() : nullptr;
}
float NetworkController::GetLatency() {
  INetworkController* client = Instance();
  // A result of 0 can therefore also mean that there is no client.
  return client ? client->Latency() : 0.0f;
}
void NetworkController::Cancel() {
  if (INetworkController* client = Instance()) client->Cancel();
}
void NetworkController::ConnectToConsole(IConsole* p_console) {
  if (INetworkController* client = Instance()) client->ConnectToConsole(p_console);
}
void NetworkController::ConnectToConsole(const Haldor::Companion::CompanionConnectResponse& p_response) {
  if (INetworkController* client = Instance()) client->ConnectToConsole(p_response);
}
void NetworkController::Disconnect() {
  if (INetworkController* client = Instance()) client->Disconnect();
}
void NetworkController::Discover() {
  if (INetworkController* client = Instance()) client->Discover();
}
void NetworkController::ResetDiscovery() {
  if (INetworkController* client = Instance()) client->ResetDiscovery();
}
void NetworkController::SendAudioData(AudioData& p_samples) {
  // The samples go on by non-const reference, so the caller should not count on finding them
  // unchanged.
  if (INetworkController* client = Instance()) client->SendAudioData(p_samples);
}
void NetworkController::SendMessage(const NetworkMsg& p_message) {
  if (INetworkController* client = Instance()) client->SendMessage(p_message);
}
void NetworkController::SendMessageImmediately(const NetworkMsg& p_message) {
  if (INetworkController* client = Instance()) client->SendMessageImmediately(p_message);
}

// --- relays ---

void NetworkController::OnOnAssignMessage(const std::string& p_assignNum, const Color& p_color) {
  // The relays are static and use no controller object. Their reference arguments come straight
  // from the client's event, so a subscriber that needs the values later should copy them.
  OnAssignMessage.Invoke(p_assignNum, p_color);
}
void NetworkController::OnOnConnectionStateChanged(LinkState p_state) { OnConnectionStateChanged.Invoke(p_state); }
void NetworkController::OnOnDiscoveryCompleted() { OnDiscoveryCompleted.Invoke(); }
void NetworkController::OnOnMessageReceived(const NetworkMsg& p_message) { OnMessageReceived.Invoke(p_message); }
void NetworkController::OnOnMicrophoneOffReceived() { OnMicrophoneOffReceived.Invoke(); }
void NetworkController::OnOnMicrophoneOnReceived() { OnMicrophoneOnReceived.Invoke(); }
void NetworkController::OnOnPresenceUpdated(IConsole* p_console) { OnPresenceUpdated.Invoke(p_console); }
void NetworkController::OnOnTitleStateChanged(const TitleStateDescription& p_state) {
  OnTitleStateChanged.Invoke(p_state);
}
// The one relay whose event changes name: the client's OnFloatReceived is raised here as
// OnCalibrationReceived.
void NetworkController::OnOnCalibrationReceived(float p_calibration) { OnCalibrationReceived.Invoke(p_calibration); }

}  // namespace Haldor::Network::Client
