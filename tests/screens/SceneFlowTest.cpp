// The app's scene flow from "SplashScene" alone, driven as a person drives it: presses on the
// real screens' buttons through the pointer events, the back key held or pressed, and the
// console simulator and pairing service on loopback on the other side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/ScenesController.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/ConnectorComponent.h"
#include "pairing/Responses.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/InGameController.h"
#include "tests/screens/DiscoveringClient.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/ScreenStandIns.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace {

using ConsoleSim::Platform;
using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;
using Testing::ScreenFixture;

const std::string kSplash = ScenesController::SplashScene;
const std::string kConsoles = ScenesController::ConsoleSelectionScene;
const std::string kGames = ScenesController::GameSelectionScene;
const std::string kPin = ScenesController::PinScene;
const std::string kConnection = ScenesController::ConnectionScene;
const std::string kInGame = ScenesController::InGameScene;
const std::string kTutos = ScenesController::TutorialScene;

std::vector<Haldor::Companion::CompanionConnectResponse> StoredPairings() {
  return ::Connector::Instance()
      ->AppConnector()
      ->GetPersistedPairingInfos<Haldor::Companion::CompanionConnectResponse>();
}

std::string Previous() { return ScenesController::PreviousScene().value_or("(none)"); }

// The app as a returning user starts it, on the console selection, past its fade.
struct Returning {
  explicit Returning(Platform p_platform = Platform::XB1, bool p_console = true) : app(Options(p_platform, p_console)) {
    app.SkipSplash();
  }
  static Testing::ScreenFixtureOptions Options(Platform p_platform, bool p_console) {
    Testing::ScreenFixtureOptions options = Testing::StartedBefore(p_platform);
    options.console = p_console;
    return options;
  }
  // Types the console's PIN on the keypad.
  bool TypePin() {
    const std::string pin = app.Pin();
    if (pin.size() != 4) return false;
    for (const char digit : pin) {
      if (!app.Click(std::string("Key") + digit)) return false;
    }
    return true;
  }
  // On the screen, past its fade.
  bool On(const std::string& p_scene, double p_seconds = 10) {
    if (!app.WaitForScene(p_scene, p_seconds)) return false;
    app.Seconds(0.25);
    return app.ActiveScene() == p_scene;
  }
  // Assigned and singing: the console records the phone's samples.
  bool Singing(std::size_t p_samples = 9600) {
    return app.Until(
        [&] {
          const auto* samples = app.console()->Samples(1);
          return InGameController::IsAssign() && InGameController::IsRecording() && samples &&
                 samples->size() >= p_samples;
        },
        10);
  }
  ScreenFixture app;
};

// Splash -> TutosScene on a first start; closing the tutorials (button or back key) opens the
// console selection, since no console is picked yet.
TEST(SceneFlow, AFirstStartShowsTheTutorialsAndClosingThemOpensTheConsoleSelection) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key pressed" : "close button");
    Testing::ScreenFixtureOptions options;
    options.console = false;
    ScreenFixture app(options);
    EXPECT_EQ(app.ActiveScene(), kSplash);
    app.Seconds(1.5);
    EXPECT_EQ(app.ActiveScene(), kSplash) << "the splash stays its 2 s cool-down";
    ASSERT_TRUE(app.WaitForScene(kTutos, 1));
    EXPECT_EQ(Previous(), kSplash);
    EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), Console::None);
    app.Seconds(0.25);
    if (byKey) {
      // A tenth of a second, as a finger presses: the console selection must not take the same
      // press as its own hold (regression: it quit the app).
      app.HoldKey(Engine::KeyCode::Escape, 0.1);
    } else {
      ASSERT_TRUE(app.Click("CloseButton"));
    }
    ASSERT_TRUE(app.WaitForScene(kConsoles, 2));
    EXPECT_EQ(Previous(), kTutos);
    app.Seconds(0.3);
    EXPECT_FALSE(Engine::Application::isQuitting());
    EXPECT_EQ(app.ActiveScene(), kConsoles);
  }
}

// ConsoleSelection -> (XB1) PinScene -> the PIN typed -> InGameScene; the game assigns the
// phone and switches its microphone on, and the console records it. The capture runs at the
// paired console's rate.
TEST(SceneFlow, ThePinPairingOfAnXboxOneOpensTheInGameScreenAndStreams) {
  Returning user(Platform::XB1);
  ASSERT_TRUE(user.On(kConsoles));
  ASSERT_TRUE(user.app.Click("XB1Button"));
  ASSERT_TRUE(user.On(kPin));
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), Console::XB1);
  ASSERT_TRUE(user.TypePin());
  ASSERT_TRUE(user.On(kInGame));
  EXPECT_EQ(Previous(), kPin);
  ASSERT_TRUE(user.Singing());
  EXPECT_EQ(InGameController::PlayerNum(), "Player 1");
  ASSERT_NE(NetworkController::PairedConsole(), nullptr);
  EXPECT_EQ(MicrophoneSmartphoneManager::SystemRate(), NetworkController::PairedConsole()->SystemRate());
  ASSERT_EQ(StoredPairings().size(), 1u);
  EXPECT_EQ(StoredPairings().front().Result->platform, "XB1");
  user.app.Render("flow-ingame-XB1.png");
}

// ConsoleSelection -> (PS4) GameSelection -> (newer games) PinScene -> InGameScene.
TEST(SceneFlow, APS4GoesThroughTheGameSelectionToThePinAndIntoTheGame) {
  Returning user(Platform::PS4);
  ASSERT_TRUE(user.On(kConsoles));
  ASSERT_TRUE(user.app.Click("PS4Button"));
  ASSERT_TRUE(user.On(kGames));
  // The older games' choice changes no screen: it explains, and OK closes the explanation.
  ASSERT_TRUE(user.app.Click("OlderButton"));
  user.app.Seconds(0.3);
  EXPECT_EQ(user.app.ActiveScene(), kGames);
  ASSERT_TRUE(user.app.Click("OkButton"));
  user.app.Seconds(0.3);
  ASSERT_TRUE(user.app.Click("NewerButton"));
  ASSERT_TRUE(user.On(kPin));
  ASSERT_TRUE(user.TypePin());
  ASSERT_TRUE(user.On(kInGame));
  EXPECT_TRUE(user.Singing());
}

// InGameScene -> the link drops -> back to the screen that opened it (PinScene); then the kept
// pairing reconnects from the console selection without a PIN, and the in-game screen returns
// to the console selection when the back key is held.
TEST(SceneFlow, ALostLinkReturnsToThePinScreenAndTheStoredPairingReconnectsWithoutAPin) {
  Returning user(Platform::XB1);
  ASSERT_TRUE(user.On(kConsoles));
  ASSERT_TRUE(user.app.Click("XB1Button"));
  ASSERT_TRUE(user.On(kPin));
  ASSERT_TRUE(user.TypePin());
  ASSERT_TRUE(user.On(kInGame));
  ASSERT_TRUE(user.Singing());
  const auto admitted = user.app.console()->Admitted();
  ASSERT_TRUE(admitted.has_value());
  const int port = user.app.console()->Port();

  // The game goes away: the phone falls back to the PIN screen, unassigned, not recording.
  user.app.console()->Stop();
  ASSERT_TRUE(user.On(kPin));
  EXPECT_EQ(Previous(), kInGame);
  EXPECT_FALSE(InGameController::IsAssign());
  EXPECT_FALSE(InGameController::IsRecording());
  ASSERT_EQ(StoredPairings().size(), 1u) << "a link lost in game keeps the pairing";

  // The same console comes back; the exit arrow (XB1) opens the console selection.
  ConsoleSim::ConsoleSimOptions same = user.app.ConsoleOptions();
  same.port = port;
  same.code = admitted->code;
  same.encKey = admitted->encKey;
  same.authKey = admitted->authKey;
  ASSERT_TRUE(user.app.StartConsole(same));
  ASSERT_TRUE(user.app.Click("ExitButton"));
  ASSERT_TRUE(user.On(kConsoles));
  std::vector<std::string> opened;
  Engine::Subscription<Engine::Scene, Engine::Scene> record(
      Engine::SceneManager::activeSceneChanged(),
      [&](const Engine::Scene&, const Engine::Scene& p_next) { opened.push_back(p_next.name()); });
  ASSERT_TRUE(user.app.Click("XB1Button"));
  // It connects with the stored pairing from the console selection, then opens the game: no
  // PIN screen on the way.
  ASSERT_TRUE(user.On(kInGame));
  EXPECT_EQ(opened, std::vector<std::string>{kInGame});
  EXPECT_EQ(Previous(), kConsoles);
  ASSERT_TRUE(user.Singing());

  // The back key held in game disconnects; the screen that opened it comes back, and does not
  // take the same hold as its own (regression: it quit the app).
  user.app.HoldKey(Engine::KeyCode::Escape, 0.3);
  ASSERT_TRUE(user.On(kConsoles));
  EXPECT_FALSE(InGameController::IsAssign());
  EXPECT_EQ(NetworkController::ConnectionState(), LinkState::Initialized);
  EXPECT_FALSE(Engine::Application::isQuitting());
  // A new hold on the console selection is its own: the app quits.
  user.app.HoldKey(Engine::KeyCode::Escape, 0.1);
  EXPECT_TRUE(Engine::Application::isQuitting());
}

// A PS4 paired once reconnects from the game selection's newer-games choice; when its link
// drops in game the app returns to the game selection, the screen that opened the game.
TEST(SceneFlow, AReconnectionFromTheGameSelectionFallsBackToItWhenTheLinkDrops) {
  Returning user(Platform::PS4);
  ASSERT_TRUE(user.On(kConsoles));
  ASSERT_TRUE(user.app.Click("PS4Button"));
  ASSERT_TRUE(user.On(kGames));
  ASSERT_TRUE(user.app.Click("NewerButton"));
  ASSERT_TRUE(user.On(kPin));
  ASSERT_TRUE(user.TypePin());
  ASSERT_TRUE(user.On(kInGame));
  ASSERT_TRUE(user.Singing());
  // The phone leaves (back key held); the PIN screen's exit arrow opens the game selection.
  user.app.HoldKey(Engine::KeyCode::Escape, 0.3);
  ASSERT_TRUE(user.On(kPin));
  ASSERT_TRUE(user.app.Click("ExitButton"));
  ASSERT_TRUE(user.On(kGames));
  ASSERT_TRUE(user.app.Click("NewerButton"));
  ASSERT_TRUE(user.On(kInGame));
  EXPECT_EQ(Previous(), kGames);
  ASSERT_TRUE(user.app.Until([] { return InGameController::IsAssign(); }, 5));
  user.app.console()->Stop();
  ASSERT_TRUE(user.On(kGames));
  EXPECT_EQ(Previous(), kInGame);
  EXPECT_EQ(StoredPairings().size(), 1u);
}

// ConsoleSelection -> (Steam) ConnectionScene -> a host pressed -> InGameScene; when that link
// drops the app returns to the connection screen. (The app has no discovering client of its
// own: a test client behind the facade finds the simulator and hands the link to the LAN client.)
TEST(SceneFlow, ASteamConnectionReturnsToTheConnectionScreenWhenItsLinkDrops) {
  Returning user(Platform::PS4, false);
  const ConsoleSim::ConsoleSimOptions console = Testing::CodeModeConsole(user.app.ConsoleOptions(), Platform::PS4);
  ASSERT_TRUE(user.app.StartConsole(console));
  Testing::DiscoveringClient client;
  client.Inner(Haldor::Network::Client::LiteNetGameClient::Instance(), Testing::PairingFor(console));
  ASSERT_TRUE(user.On(kConsoles));
  Testing::UseFacadeClient(&client);
  struct Release {
    ~Release() { Testing::ReleaseFacadeClient(); }
  } release;  // before the client goes, whatever fails
  ASSERT_TRUE(user.app.Click("SteamButton"));
  ASSERT_TRUE(user.On(kConnection));
  client.Announce("Console simulator", "Windows", "127.0.0.1");
  user.app.Seconds(0.3);
  ASSERT_TRUE(user.app.Click("Hosts/HostButton"));
  ASSERT_TRUE(user.On(kInGame));
  EXPECT_EQ(Previous(), kConnection);
  ASSERT_TRUE(user.app.Until([&] { return user.app.console()->ConnectedPhones() == 1; }));
  user.app.console()->Stop();
  ASSERT_TRUE(user.On(kConnection));
  EXPECT_EQ(Previous(), kInGame);
  EXPECT_FALSE(InGameController::IsAssign());
}

// ConsoleSelection -> (XB1) with a stored pairing the console refuses -> the PIN screen opens,
// the pairing kept; the new PIN's pairing then replaces it.
TEST(SceneFlow, AStoredPairingThatFailsOpensThePinScreenAndTheNewPairingReplacesIt) {
  Returning user(Platform::XB1);
  ASSERT_TRUE(user.On(kConsoles));
  ASSERT_TRUE(user.app.Click("XB1Button"));
  ASSERT_TRUE(user.On(kPin));
  ASSERT_TRUE(user.TypePin());
  ASSERT_TRUE(user.On(kInGame));
  ASSERT_EQ(StoredPairings().size(), 1u);
  const std::string oldCode = StoredPairings().front().Result->code;
  // Back out, and the console starts anew: a new registration, a new code.
  user.app.HoldKey(Engine::KeyCode::Escape, 0.3);
  ASSERT_TRUE(user.On(kPin));
  ASSERT_TRUE(user.app.StartConsole(user.app.ConsoleOptions()));
  ASSERT_EQ(user.app.Pin().size(), 4u);
  ASSERT_TRUE(user.app.Click("ExitButton"));
  ASSERT_TRUE(user.On(kConsoles));
  ASSERT_TRUE(user.app.Click("XB1Button"));
  ASSERT_TRUE(user.On(kPin));
  EXPECT_EQ(Previous(), kConsoles);
  ASSERT_EQ(StoredPairings().size(), 1u) << "a failed reconnection deletes nothing";
  EXPECT_EQ(StoredPairings().front().Result->code, oldCode);
  // The new PIN pairs again, and its pairing takes the old one's place.
  ASSERT_TRUE(user.TypePin());
  ASSERT_TRUE(user.On(kInGame));
  ASSERT_EQ(StoredPairings().size(), 1u);
  EXPECT_NE(StoredPairings().front().Result->code, oldCode);
}

// The exit arrows: the PIN screen returns to the game selection for PS4 and Switch and to the
// console selection for XB1 and PS5; the game selection and the connection screen return to the
// console selection.
struct ExitCase {
  const char* card;
  std::vector<std::string> path;  // scenes after the card: each next one by its exit arrow
};
void PrintTo(const ExitCase& p_case, std::ostream* p_out) {
  *p_out << p_case.card;
  for (const std::string& scene : p_case.path) *p_out << " -> " << scene;
}

class ExitButtons : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitButtons, EachExitArrowReturnsWhereTheFlowSays) {
  Returning user(Platform::XB1, false);
  ASSERT_TRUE(user.On(kConsoles));
  ASSERT_TRUE(user.app.Click(GetParam().card));
  const auto& path = GetParam().path;
  for (std::size_t i = 0; i < path.size(); ++i) {
    ASSERT_TRUE(user.On(path[i])) << "expected " << path[i] << ", on " << user.app.ActiveScene();
    if (i + 1 < path.size()) {
      // On the game selection the way on is the newer games' choice.
      const bool forward = path[i] == kGames && path[i + 1] == kPin;
      ASSERT_TRUE(user.app.Click(forward ? "NewerButton" : "ExitButton"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Consoles, ExitButtons,
                         ::testing::Values(ExitCase{"XB1Button", {kPin, kConsoles}},
                                           ExitCase{"PS5Button", {kPin, kConsoles}},
                                           ExitCase{"PS4Button", {kGames, kPin, kGames, kConsoles}},
                                           ExitCase{"SwitchButton", {kGames, kPin, kGames, kConsoles}},
                                           ExitCase{"SteamButton", {kConnection, kConsoles}}),
                         [](const auto& p_info) {
                           return std::string(p_info.param.card).substr(0, std::string(p_info.param.card).size() - 6);
                         });

// The help button of every screen opens the tutorials, and closing them returns to it.
class HelpButtons : public ::testing::TestWithParam<ExitCase> {};

TEST_P(HelpButtons, TheTutorialsOpenFromEveryScreenAndCloseBackToIt) {
  Returning user(Platform::XB1, false);
  ASSERT_TRUE(user.On(kConsoles));
  std::vector<std::string> screens{kConsoles};
  if (std::string(GetParam().card) != "none") {
    ASSERT_TRUE(user.app.Click(GetParam().card));
    screens = GetParam().path;
  }
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const std::string& screen = screens[i];
    ASSERT_TRUE(user.On(screen));
    ASSERT_TRUE(user.app.Click("HelpButton"));
    ASSERT_TRUE(user.On(kTutos));
    EXPECT_EQ(Previous(), screen);
    ASSERT_TRUE(user.app.Click("CloseButton"));
    ASSERT_TRUE(user.On(screen)) << "closing the tutorials opened " << user.app.ActiveScene();
    EXPECT_EQ(Previous(), kTutos);
    if (i + 1 < screens.size()) {
      ASSERT_TRUE(user.app.Click("NewerButton"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpButtons,
                         ::testing::Values(ExitCase{"none", {}}, ExitCase{"PS4Button", {kGames, kPin}},
                                           ExitCase{"XB1Button", {kPin}}, ExitCase{"SteamButton", {kConnection}}),
                         [](const auto& p_info) {
                           const std::string card = p_info.param.card;
                           return card == "none" ? std::string("ConsoleSelection") : card.substr(0, card.size() - 6);
                         });

// The back key: held on the console selection it quits the app; held on the connection screen
// it returns to the console selection; on the game selection and the PIN screen it does
// nothing; pressed on the tutorials it returns to the screen that opened them.
TEST(SceneFlow, TheBackKeyFollowsEachScreensRule) {
  {
    Returning user(Platform::XB1, false);
    ASSERT_TRUE(user.On(kConsoles));
    ASSERT_TRUE(user.app.Click("SteamButton"));
    ASSERT_TRUE(user.On(kConnection));
    // A tenth of a second: the console selection that opens does not take the same hold as its
    // own (regression: it quit the app).
    user.app.HoldKey(Engine::KeyCode::Escape, 0.1);
    ASSERT_TRUE(user.On(kConsoles));
    EXPECT_EQ(Previous(), kConnection);
    EXPECT_FALSE(Engine::Application::isQuitting());

    ASSERT_TRUE(user.app.Click("PS4Button"));
    ASSERT_TRUE(user.On(kGames));
    user.app.HoldKey(Engine::KeyCode::Escape, 0.5);
    user.app.Seconds(0.3);
    EXPECT_EQ(user.app.ActiveScene(), kGames);
    ASSERT_TRUE(user.app.Click("NewerButton"));
    ASSERT_TRUE(user.On(kPin));
    user.app.HoldKey(Engine::KeyCode::Escape, 0.5);
    user.app.Seconds(0.3);
    EXPECT_EQ(user.app.ActiveScene(), kPin);

    ASSERT_TRUE(user.app.Click("HelpButton"));
    ASSERT_TRUE(user.On(kTutos));
    user.app.PressKey(Engine::KeyCode::Escape);
    ASSERT_TRUE(user.On(kPin));
    EXPECT_FALSE(Engine::Application::isQuitting());
  }
  {
    Returning user(Platform::XB1, false);
    ASSERT_TRUE(user.On(kConsoles));
    user.app.HoldKey(Engine::KeyCode::Escape, 0.2);
    EXPECT_TRUE(Engine::Application::isQuitting());
  }
}

// Every screen as the flow reaches it (live state: a picked console, a typed PIN, an assigned
// player), drawn in German, the longest language, and checked on the draw list.
TEST(SceneFlow, EveryScreenOnTheWayIntoTheGameIsCleanInGerman) {
  Returning user(Platform::PS4);
  auto check = [&](const std::string& p_scene) {
    SCOPED_TRACE(p_scene);
    ASSERT_TRUE(user.On(p_scene));
    const Engine::DrawList& list = user.app.Render("flow-" + p_scene + "-GERMAN.png", 1080, 1920, "GERMAN");
    EXPECT_THAT(Testing::CheckScreen(list), ::testing::IsEmpty());
  };
  check(kConsoles);
  ASSERT_TRUE(user.app.Click("PS4Button"));
  check(kGames);
  ASSERT_TRUE(user.app.Click("NewerButton"));
  check(kPin);
  ASSERT_TRUE(user.app.Click("HelpButton"));
  check(kTutos);
  ASSERT_TRUE(user.app.Click("CloseButton"));
  ASSERT_TRUE(user.On(kPin));
  ASSERT_TRUE(user.TypePin());
  ASSERT_TRUE(user.On(kInGame));
  ASSERT_TRUE(user.Singing());
  check(kInGame);
}

}  // namespace
