/*
 * Boots, drives and restarts a headless app for tests of the selection and PIN screens. The
 * constructor starts the pairing service, puts its address and certificate file into the settings,
 * loads the text sheets and calls Boot, whose first scene builds the long-lived services.
 * StartConsole writes the simulator's port into the link configuration that Boot made, so it can
 * only follow it. Waiting means stepping app frames, and a press goes through layout and a hit
 * test before the event system gets it. Restart replaces the runtime but keeps the preferences
 * folder.
 */
#include "tests/screens/SelectionFixture.h"

#include <gmock/gmock.h>

#include "app/BehaviourManager.h"
#include "app/KeepAcrossScenes.h"
#include "app/ScenesController.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/AppConnector.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Application.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Settings.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppScenes.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/GameSelectionController.h"
#include "tests/support/Pump.h"
#include "tests/support/TestRuntime.h"

namespace Testing {
namespace {

constexpr double kFrame = 1.0 / 60;

// Used for the first runtime and for each one Restart makes. Both open the same prefs.sqlite in
// the test's folder, which is how stored pairings survive a restart.
Engine::RuntimeOptions SqliteOptions(const TempDir& p_dir) {
  Engine::RuntimeOptions options;
  options.prefs = Engine::MakeSqlitePrefsStore(p_dir / "prefs.sqlite");
  return options;
}

// What the first scene keeps for every screen: the scene controller, the scheduler, the
// pairing component and the console link.
void BuildServices(Haldor::LiteNetNetworking::LiteNetClientConfig* p_config) {
  Engine::GameObject::Create("ScenesController")->AddComponent<ScenesController>();
  Engine::GameObject* services = Engine::GameObject::Create("Services");
  services->AddComponent<KeepAcrossScenes>();
  services->AddComponent<BehaviourManager>();
  services->AddComponent<::Connector>();
  auto* transport = services->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
  auto* game = services->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
  game->client = transport;
  game->_liteNetClientConfig = p_config;
  services->AddComponent<Haldor::Network::Client::NetworkController>();
}

}  // namespace

// dir is declared before rt, so the folder exists when the store is opened in it and is removed
// only after rt is gone.
SelectionScreens::SelectionScreens() : rt(SqliteOptions(dir)) {
  Engine::Log::SetConsoleEnabled(false);
  std::string error;
  EXPECT_TRUE(Testing::Succeeded(service.Start()));
  // The address is asked for once the service has started, and both settings are in place before
  // Boot creates the pairing component.
  Engine::Settings::SetString("pairing.host", service.Address());
  Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
  // Drops what an earlier test in this process loaded before the folder is set and the sheets are
  // read again.
  Localization::LocalizationManager::Reset();
  Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
  Localization::LocalizationManager::InitializeIfNeeded();
  Localization::LocalizationManager::CurrentLanguage("ENGLISH");

  renderer = std::make_unique<Engine::HeadlessRenderer>(1080, 1920);
  events = std::make_unique<Engine::EventSystem>();
  Boot();
}

void SelectionScreens::Boot() {
  auto* config = Engine::Assets::Create<Haldor::LiteNetNetworking::LiteNetClientConfig>("PhoneLinkConfig");
  config->OutgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;
  if (console) config->Port = console->Port();
  // Each Boot makes a new configuration. The game client holds the same pointer, so a port written
  // through config_ later on, when a console has started, reaches it.
  config_ = config;
  using Engine::SceneManager;
  // The pointer is captured by value because the scene is built when it loads, not here.
  SceneManager::RegisterScene(ScenesController::SplashScene, [config](Engine::Scene&) { BuildServices(config); });
  SceneManager::RegisterScene(ScenesController::ConsoleSelectionScene, Scenes::BuildConsoleSelectionScene);
  SceneManager::RegisterScene(ScenesController::GameSelectionScene, Scenes::BuildGameSelectionScene);
  SceneManager::RegisterScene(ScenesController::PinScene, Scenes::BuildPinScene);
  // The other screens belong to other tests: here it is enough to see them open.
  for (const std::string& other :
       {ScenesController::ConnectionScene, ScenesController::InGameScene, ScenesController::TutorialScene}) {
    SceneManager::RegisterScene(other, Scenes::BuildPlaceholderScene);
  }
  rt.runtime->Start();
  rt.Frame(kFrame);  // the kept objects mark themselves in their first frame
}

// Plays the end and the new start of the app: note the console's registration, stop it, clear the
// static choices, swap the runtime, boot, then bring the console back. A console that was never
// admitted has nothing to come back with and stays gone.
void SelectionScreens::Restart() {
  // The console lives in the same frame loop: it comes back on its port with its registration,
  // as a console that stayed on would.
  std::optional<ConsoleSim::ConsoleSimOptions> kept;
  if (console) {
    if (const auto admitted = console->Admitted()) {
      kept = consoleOptions_;
      // The original options asked for port 0, so the port actually in use is copied. With the
      // code and keys filled in, the simulator admits this pairing instead of registering for a
      // new one.
      kept->port = console->Port();
      kept->code = admitted->code;
      kept->encKey = admitted->encKey;
      kept->authKey = admitted->authKey;
    }
    console->Stop();
    console.reset();
  }
  // These values are static and outlive the runtime; left alone, the new app would start with the
  // old selection and scene history.
  ConsoleSelectionController::SelectedConsole(Console::None);
  ScenesController::CurrentScene(std::nullopt);
  ScenesController::PreviousScene(std::nullopt);
  // The old runtime goes before its successor is made, so that two never exist side by side.
  rt.runtime.reset();
  Engine::RuntimeOptions options = SqliteOptions(dir);
  auto clock = std::make_unique<Engine::ManualClock>();
  // The bare pointer is taken before the move: the runtime owns the clock from then on, while rt
  // still needs it to step time.
  rt.clock = clock.get();
  options.clock = std::move(clock);
  options.platform = Engine::RuntimePlatform::LinuxPlayer;
  options.systemLanguage = Engine::SystemLanguage::English;
  // Asks rt at each call instead of copying the value, so Wifi keeps working on the new runtime.
  options.reachability = [this] { return rt.reachability; };
  rt.runtime = std::make_unique<Engine::Runtime>(std::move(options));
  Boot();
  if (kept) {
    console = std::make_unique<ConsoleSim::ConsoleSimulator>(*kept);
    std::string error;
    ASSERT_TRUE(Testing::Succeeded(console->Start()));
    // Boot has replaced config_, so the port has to be written again.
    config_->Port = console->Port();
  }
}

SelectionScreens::~SelectionScreens() {
  // The app-wide choices are static: the next test in this process starts from a fresh app.
  ConsoleSelectionController::SelectedConsole(Console::None);
  GameSelectionController::SelectedGameGroup(GameSelectionController::GameGroup::QX2020Older);
  // The console is destroyed by hand because its log callback appends to consoleLines, which is
  // declared after it and would otherwise be gone first.
  if (console) console->Stop();
  console.reset();
  events.reset();
  rt.runtime.reset();  // its teardown still logs
  renderer.reset();
  Localization::LocalizationManager::Reset();
  Engine::Settings::Clear();
  Engine::Log::SetConsoleEnabled(true);
}

void SelectionScreens::StartConsole(ConsoleSim::Platform p_platform) {
  ConsoleSim::ConsoleSimOptions options;
  options.platform = p_platform;
  // Port 0 lets the system pick a free port, so tests running at the same time don't collide. The
  // real number is read back from the simulator once it has started.
  options.port = 0;
  options.log = [this](const std::string& p_line) { consoleLines.push_back(p_line); };
  // Copied before options is moved into the simulator; Restart builds the returning console from
  // it.
  consoleOptions_ = options;
  console = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(options));
  std::string error;
  ASSERT_TRUE(Testing::Succeeded(console->Start()));
  // A failure reason ends the wait as well, so a failed registration is reported with its cause at
  // once, not after the full timeout.
  ASSERT_TRUE(PumpUntil([&] { return console->Pin().has_value() || !console->FailureReason().empty(); }))
      << "the console got no PIN";
  ASSERT_TRUE(console->Pin()) << console->FailureReason();
  pin_ = *console->Pin();
  config_->Port = console->Port();
}

bool SelectionScreens::PumpUntil(const std::function<bool()>& p_done, double p_wallSeconds) {
  return Testing::PumpUntil(rt, kFrame, p_done, p_wallSeconds);
}

void SelectionScreens::Advance(double p_seconds) {
  // The loop compares with half a frame of tolerance because sums of 1/60 are not exact. For 0.5 s
  // it runs 30 frames; without the tolerance, a clock a hair short of the end would add a 31st.
  const double end = rt.Now() + p_seconds;
  while (rt.Now() + kFrame / 2 < end) rt.Frame(kFrame);
}

void SelectionScreens::Open(const std::string& p_scene) {
  ScenesController::LoadScene(p_scene);
  rt.Frame(kFrame);
}

std::string SelectionScreens::ActiveScene() const { return Engine::SceneManager::GetActiveScene().name(); }

void SelectionScreens::Layout() { Engine::RunLayout(&renderer->fonts()); }

// A missing object fails the test with a message, while one that is covered or has no rectangle
// only gives false, so a test can also check that a press is blocked.
bool SelectionScreens::Click(const std::string& p_objectName) {
  Engine::GameObject* object = Engine::GameObject::Find(p_objectName);
  if (!object) {
    ADD_FAILURE() << "no active object " << p_objectName << " in " << ActiveScene();
    return false;
  }
  auto* rect = object->GetComponent<Engine::RectTransform>();
  if (!rect) return false;
  // Positions are brought up to date first, since the scene may have changed after the last
  // layout.
  Layout();
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
  const Engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  Engine::GameObject* hit = Engine::EventSystem::Hit(centre);
  bool inside = false;
  // The hit may be a child, such as a button's label, so the walk goes up the parents and accepts
  // the press if the object is among them. With no hit the loop doesn't run and the click is
  // refused.
  for (auto* at = hit ? hit->transform() : nullptr; at; at = at->parent())
    inside = inside || at->gameObject() == object;
  if (!inside) return false;
  events->PointerDown(centre);
  events->PointerUp(centre);
  rt.Frame(kFrame);
  return true;
}

// Stops at the first key that can't be clicked, with the digits before it already entered. "42"
// clicks Key4, then Key2; an empty text gives true without a click.
bool SelectionScreens::TypeOnKeypad(const std::string& p_digits) {
  for (const char digit : p_digits) {
    if (!Click(std::string("Key") + digit)) return false;
  }
  return true;
}

// The key stays down for three frames and gets one more for its release, so a reaction to either
// shows up before the checks.
bool SelectionScreens::StaysOnBackKey(const std::string& p_scene) {
  Engine::Input::ReportKey(Engine::KeyCode::Escape, true);
  rt.Frames(3);
  Engine::Input::ReportKey(Engine::KeyCode::Escape, false);
  rt.Frame();
  return !Engine::Application::isQuitting() && !rt.runtime->HasQuit() && ActiveScene() == p_scene;
}

void SelectionScreens::Wifi(bool p_on) {
  rt.reachability =
      p_on ? Engine::NetworkReachability::ReachableViaLocalAreaNetwork : Engine::NetworkReachability::NotReachable;
}

void SelectionScreens::Pictures(const std::string& p_name) {
  struct Shot {
    int width;
    int height;
    const char* language;
  };
  for (const Shot& shot : {Shot{1080, 1920, "ENGLISH"}, Shot{1080, 1920, "GERMAN"}, Shot{1080, 1920, "JAPANESE"},
                           Shot{720, 1280, "ENGLISH"}}) {
    const std::string file =
        p_name + "-" + shot.language + "-" + std::to_string(shot.width) + "x" + std::to_string(shot.height) + ".png";
    // EXPECT rather than ASSERT, so one run reports the problems of every size and language. The
    // name "Pin" would give "Pin-GERMAN-1080x1920.png".
    EXPECT_THAT(CheckScreen(render.Render(shot.width, shot.height, shot.language, file)), ::testing::IsEmpty()) << file;
  }
  // The other shipped languages fit as well (Polish runs as long as German); no picture kept.
  for (const char* language : {"FRENCH", "ITALIAN", "SPANISH", "POLISH", "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE"}) {
    EXPECT_THAT(CheckScreen(render.Render(1080, 1920, language)), ::testing::IsEmpty()) << p_name << " in " << language;
  }
  render.Render(1080, 1920, "ENGLISH");
}

// Goes through the current app's connector, so after Restart it shows what the new app reads from
// the store.
std::vector<Haldor::Companion::CompanionConnectResponse> SelectionScreens::StoredPairings() const {
  return ::Connector::Instance()
      ->AppConnector()
      ->GetPersistedPairingInfos<Haldor::Companion::CompanionConnectResponse>();
}

void SelectionScreens::StorePairing(const Haldor::Companion::CompanionConnectResponse& p_pairing) const {
  ::Connector::Instance()->AppConnector()->LocalPersist(p_pairing);
}

// p_platform is taken as given, even if the running console is another one, so a test can store
// pairings for several platforms. The code and keys stay at their defaults when no console is
// running or it has admitted nothing yet.
Haldor::Companion::CompanionConnectResponse SelectionScreens::PairingFor(const std::string& p_platform) const {
  Haldor::Companion::CompanionConnectResponse pairing;
  pairing.success = true;
  Haldor::Companion::CompanionConnectResult result;
  if (console) {
    if (const auto admitted = console->Admitted()) {
      result.code = admitted->code;
      result.encKey = admitted->encKey;
      result.authKey = admitted->authKey;
    }
  }
  result.gameLocalIp = "127.0.0.1";
  result.platform = p_platform;
  pairing.Result = result;
  return pairing;
}

}  // namespace Testing
