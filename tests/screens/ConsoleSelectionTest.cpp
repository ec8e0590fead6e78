// The console and game selection screens through their buttons, with the real pairing service,
// the console simulator on loopback and the stored pairing in a real SQLite store: which screen
// follows each choice, when a stored pairing is tried, accepted or refused, and what the
// transport's events then do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <functional>
#include <ostream>

#include "app/ScenesController.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/Localize.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "scenes/Theme.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/GameSelectionController.h"
#include "tests/screens/SelectionFixture.h"
#include "widgets/ButtonController.h"

namespace {

using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;
using Platform = ConsoleSim::Platform;

class ConsoleSelection : public Testing::SelectionScreens {
 protected:
  ConsoleSelection() { NetworkController::Instance(nullptr); }
  ~ConsoleSelection() override { NetworkController::Instance(nullptr); }

  ConsoleSelectionController* Screen() const { return Engine::Object::FindObjectOfType<ConsoleSelectionController>(); }
  GameSelectionController* GameScreen() const { return Engine::Object::FindObjectOfType<GameSelectionController>(); }
  std::string InfoLine() const {
    auto* text = Engine::GameObject::Find("InfoText");
    return text ? text->GetComponent<Engine::Text>()->text() : std::string("(no info line)");
  }
  bool Spinning() const { return Engine::GameObject::Find("Spinner") != nullptr; }
  bool OnScene(const std::string& p_scene) {
    return PumpUntil([&] { return ActiveScene() == p_scene; });
  }
  // A card's own opacity, and whether its accent outline (the chosen card's mark) shows.
  static float CardAlpha(const char* p_card) {
    return Engine::GameObject::Find(p_card)->GetComponent<Engine::CanvasGroup>()->alpha();
  }
  static bool Marked(const char* p_card) {
    return Engine::GameObject::Find(p_card)->transform()->Find("Chosen")->gameObject()->activeSelf();
  }
  static bool Shown(const char* p_name) { return Engine::GameObject::Find(p_name) != nullptr; }
  // A stored Xbox One pairing whose console never answers: the screen keeps trying until the
  // link's own time-out.
  void StoreSilentPairing() {
    auto silent = PairingFor("XboxOne");
    silent.Result->gameLocalIp = "127.0.0.2";
    StorePairing(silent);
  }
};

constexpr std::array<const char*, 5> kCards{"PS4Button", "PS5Button", "XB1Button", "SwitchButton", "SteamButton"};

// While the stored pairing is tried the tapped card carries the accent outline and the others
// dim; Cancel drops the attempt (the link closed, the pairing kept) and gives the choices back,
// and the closed link's drop then opens no PIN screen.
TEST_F(ConsoleSelection, TheTriedCardIsMarkedAndCancelGivesTheChoicesBack) {
  StartConsole(Platform::XB1);
  StoreSilentPairing();
  Open(ScenesController::ConsoleSelectionScene);
  const std::string idle = InfoLine();
  EXPECT_FALSE(Shown("CancelButton"));
  for (const char* card : kCards) EXPECT_FALSE(Marked(card)) << card;

  ASSERT_TRUE(Click("XB1Button"));
  Advance(0.3);
  ASSERT_EQ(ActiveScene(), "ConsoleSelectionScene");
  for (const char* card : kCards) {
    const bool chosen = std::string(card) == "XB1Button";
    EXPECT_EQ(Marked(card), chosen) << card;
    EXPECT_EQ(CardAlpha(card) == 1.0f, chosen) << card;
  }
  EXPECT_EQ(Engine::GameObject::Find("Chosen")->GetComponent<Engine::Image>()->color(), Scenes::Theme::kAccent);
  Click("PS4Button");  // the locked cards take no press
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), Console::XB1);
  ASSERT_TRUE(Shown("CancelButton"));
  EXPECT_EQ(LiteNetGameClient::Instance()->Link(), LiteNetGameClient::LinkProgress::Connecting);

  ASSERT_TRUE(Click("CancelButton"));
  EXPECT_FALSE(Screen()->WaitForConnection);
  EXPECT_EQ(LiteNetGameClient::Instance()->Link(), LiteNetGameClient::LinkProgress::Down);
  EXPECT_EQ(InfoLine(), idle);
  EXPECT_FALSE(Spinning());
  EXPECT_FALSE(Shown("CancelButton"));
  for (const char* card : kCards) {
    EXPECT_FALSE(Marked(card)) << card;
    EXPECT_EQ(CardAlpha(card), 1.0f) << card;
  }
  EXPECT_TRUE(Engine::GameObject::Find("Consoles")->GetComponent<Engine::CanvasGroup>()->interactable());
  EXPECT_TRUE(Engine::GameObject::Find("HelpButton")->GetComponent<Engine::Selectable>()->interactable());
  EXPECT_TRUE(log.Contains("ConsoleSelectionController.Cancel: the stored pairing's attempt is dropped"));

  // The closed link's drop opens no PIN screen, and the pairing is kept.
  Advance(1.0);
  EXPECT_EQ(ActiveScene(), "ConsoleSelectionScene");
  ASSERT_EQ(StoredPairings().size(), 1u);
  EXPECT_EQ(StoredPairings().front().Result->gameLocalIp, "127.0.0.2");
  ASSERT_TRUE(Click("PS4Button"));
  EXPECT_TRUE(OnScene("GameSelectionScene"));
}

// Cancel on the game selection marks and frees the "2021 and later" card the same way.
TEST_F(ConsoleSelection, TheGameSelectionMarksItsTriedChoiceAndCancels) {
  StartConsole(Platform::PS4);
  auto silent = PairingFor("PS4");
  silent.Result->gameLocalIp = "127.0.0.2";
  StorePairing(silent);
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click("PS4Button"));
  ASSERT_TRUE(OnScene("GameSelectionScene"));
  ASSERT_TRUE(Click("NewerButton"));
  Advance(0.3);
  EXPECT_TRUE(Marked("NewerButton"));
  EXPECT_FALSE(Marked("OlderButton"));
  EXPECT_LT(CardAlpha("OlderButton"), 1.0f);
  EXPECT_FALSE(Shown("ExitButton")) << "Cancel takes the exit arrow's place";
  ASSERT_TRUE(Click("CancelButton"));
  EXPECT_FALSE(GameScreen()->WaitForConnection);
  EXPECT_FALSE(Marked("NewerButton"));
  EXPECT_EQ(CardAlpha("OlderButton"), 1.0f);
  EXPECT_FALSE(Shown("CancelButton"));
  EXPECT_TRUE(Shown("ExitButton"));
  Advance(1.0);
  EXPECT_EQ(ActiveScene(), "GameSelectionScene");
  EXPECT_EQ(StoredPairings().size(), 1u);
}

TEST_F(ConsoleSelection, OpeningTheScreenForgetsTheConsolePickedBefore) {
  ConsoleSelectionController::SelectedConsole(Console::XB1);
  Open(ScenesController::ConsoleSelectionScene);
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), Console::None);
  EXPECT_FALSE(Screen()->WaitForConnection);
  EXPECT_NE(Screen()->appConnector, nullptr);
  EXPECT_FALSE(Spinning());
}

// The cards that lead on without a network call, and the help button.
struct Route {
  const char* button;
  Console selected;
  const char* scene;
};
void PrintTo(const Route& p_route, std::ostream* p_out) { *p_out << p_route.button; }

class Routes : public ConsoleSelection, public ::testing::WithParamInterface<Route> {};

TEST_P(Routes, TheButtonOpensItsScreenWithoutTouchingTheLink) {
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click(GetParam().button));
  ASSERT_TRUE(OnScene(GetParam().scene));
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), GetParam().selected);
  // PS4 and Switch choose the console on the facade only in the game selection; Steam has no
  // client behind it.
  EXPECT_EQ(NetworkController::Instance(), nullptr);
  EXPECT_EQ(NetworkController::ConnectionState(), Haldor::Network::Client::LinkState::NotInitialized);
}

INSTANTIATE_TEST_SUITE_P(Cards, Routes,
                         ::testing::Values(Route{"PS4Button", Console::PS4, "GameSelectionScene"},
                                           Route{"SwitchButton", Console::Switch, "GameSelectionScene"},
                                           Route{"SteamButton", Console::Steam, "ConnectionScene"},
                                           Route{"HelpButton", Console::None, "TutosScene"}),
                         [](const auto& p_info) { return std::string(p_info.param.button); });

TEST_F(ConsoleSelection, XB1WithNoStoredPairingSwitchesTheFacadeAndOpensThePinScreen) {
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click("XB1Button"));
  ASSERT_TRUE(OnScene("PinScene"));
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), Console::XB1);
  EXPECT_EQ(NetworkController::Instance(), LiteNetGameClient::Instance());
  EXPECT_FALSE(log.Contains("Paired infos found"));
}

TEST_F(ConsoleSelection, XB1WithAStoredXboxOnePairingWaitsConnectingThenOpensTheInGameScreen) {
  StartConsole(Platform::XB1);
  StorePairing(PairingFor("XboxOne"));
  Open(ScenesController::ConsoleSelectionScene);
  const std::string idle = InfoLine();
  ASSERT_TRUE(Click("XB1Button"));

  // The screen stays and says it is connecting, with the waiting dots.
  EXPECT_EQ(ActiveScene(), "ConsoleSelectionScene");
  EXPECT_TRUE(Screen()->WaitForConnection);
  EXPECT_EQ(InfoLine(), "Connecting to your game…");
  EXPECT_NE(InfoLine(), idle);
  EXPECT_TRUE(Spinning());
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Paired infos found"), 1);
  EXPECT_FALSE(log.Contains(PairingFor("XboxOne").Result->code));  // the code is never logged

  ASSERT_TRUE(OnScene("InGameScene"));
  EXPECT_TRUE(log.Contains("ConsoleSelectionController.Client_OnConnectedPeer"));
  EXPECT_EQ(ScenesController::PreviousScene(), "ConsoleSelectionScene");
  EXPECT_EQ(StoredPairings().size(), 1u);
  EXPECT_TRUE(PumpUntil([&] { return console->ConnectedPhones() == 1; }));
}

// Fault: a second tap while the stored pairing was tried dialled the console again; the first
// attempt's peer then dropped, and the screen deleted a good pairing and opened the PIN screen.
TEST_F(ConsoleSelection, MoreTapsWhileConnectingDialNothingMoreAndThePairingSurvives) {
  StartConsole(Platform::XB1);
  StorePairing(PairingFor("XboxOne"));
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click("XB1Button"));
  // The cards are locked and dimmed; the handlers refuse as well (the link comes up within a
  // few frames on loopback, so the taps follow at once).
  ASSERT_EQ(ActiveScene(), "ConsoleSelectionScene");
  auto* cards = Engine::GameObject::Find("Consoles")->GetComponent<Engine::CanvasGroup>();
  EXPECT_FALSE(cards->interactable());
  EXPECT_LT(CardAlpha("PS4Button"), 1.0f);
  Screen()->SetXB1Selected();
  Screen()->SetPs4Selected();
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), Console::XB1);
  ASSERT_TRUE(OnScene("InGameScene"));
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[CLIENT] link connecting to"), 1);
  EXPECT_EQ(StoredPairings().size(), 1u);
}

// Regression: the help button stayed live while a stored pairing was tried; the tutorials then
// replaced the waiting screen (or shared a frame with the link coming up), and the link came up
// with no screen to show it.
TEST_F(ConsoleSelection, TheHelpButtonIsLockedWhileAStoredPairingIsTried) {
  StartConsole(Platform::XB1);
  StorePairing(PairingFor("XboxOne"));
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click("XB1Button"));
  // No frame in between: the link comes up within a few on loopback.
  ASSERT_EQ(ActiveScene(), "ConsoleSelectionScene");
  ASSERT_NE(Screen(), nullptr);
  EXPECT_FALSE(Engine::GameObject::Find("HelpButton")->GetComponent<Engine::Selectable>()->interactable());
  Screen()->Tuto();  // the handler refuses as well
  Click("HelpButton");
  ASSERT_TRUE(OnScene("InGameScene"));
  EXPECT_EQ(ScenesController::PreviousScene(), "ConsoleSelectionScene");
  EXPECT_TRUE(log.Contains("ConsoleSelectionController.Tuto: a stored pairing is being tried; ignored"));
}

// One pairing is kept per console family: the one of the picked console's family is tried, also
// when the other family's is stored first (the first item alone used to be looked at).
TEST_F(ConsoleSelection, ThePairingOfThePickedFamilyIsTriedWhenTheOtherFamilysIsStoredFirst) {
  StartConsole(Platform::PS4);
  auto xbox = PairingFor("XB1");
  xbox.Result->code = "THE-XBOX-CODE";
  StorePairing(xbox);
  ::Connector::Instance()->AppConnector()->AddToLocalPersistance(PairingFor("PS4"));
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click("PS5Button"));
  EXPECT_EQ(ActiveScene(), "ConsoleSelectionScene") << "no PIN screen: the PS4 pairing is tried";
  ASSERT_TRUE(OnScene("InGameScene"));
  EXPECT_TRUE(PumpUntil([&] { return console->ConnectedPhones() == 1; }));
  EXPECT_EQ(StoredPairings().size(), 2u);
}

// A stored first pairing and the card tapped: the same family reconnects with it, the other
// family (or no family) leaves it in the store and opens the PIN screen.
struct StoredCase {
  Platform console;    // what the simulator runs as
  const char* stored;  // the stored pairing's platform text
  const char* button;  // the card tapped
  bool reconnects;
};
void PrintTo(const StoredCase& p_case, std::ostream* p_out) {
  *p_out << p_case.button << " with \"" << p_case.stored << '"';
}

class StoredFirstPairing : public ConsoleSelection, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredFirstPairing, TheSameFamilyReconnectsTheOtherIsKeptAndPairsByPin) {
  StartConsole(GetParam().console);
  StorePairing(PairingFor(GetParam().stored));
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click(GetParam().button));
  if (GetParam().reconnects) {
    EXPECT_TRUE(Screen()->WaitForConnection);
    ASSERT_TRUE(OnScene("InGameScene"));
    EXPECT_TRUE(PumpUntil([&] { return console->ConnectedPhones() == 1; }));
  } else {
    ASSERT_TRUE(OnScene("PinScene"));
    EXPECT_FALSE(log.Contains("Paired infos found"));
    EXPECT_EQ(console->ConnectedPhones(), 0);
  }
  ASSERT_EQ(StoredPairings().size(), 1u);
  EXPECT_EQ(StoredPairings().front().Result->platform, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredFirstPairing,
                         ::testing::Values(StoredCase{Platform::PS4, "PS4", "PS5Button", true},
                                           StoredCase{Platform::PS5, "Switch", "PS5Button", true},
                                           StoredCase{Platform::XB1, "XboxOne_guess", "XB1Button", true},
                                           StoredCase{Platform::XB1, "", "XB1Button", true},
                                           StoredCase{Platform::XB1, "XB1", "PS5Button", false},
                                           StoredCase{Platform::PS4, "PS4", "XB1Button", false},
                                           StoredCase{Platform::PS5, "Steam", "PS5Button", false}),
                         [](const auto& p_info) {
                           std::string name = std::string(p_info.param.button) + "_" + p_info.param.stored;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_" + std::to_string(p_info.index);
                         });

// Regression: a failed reconnection deleted every stored pairing, though the console may only be
// off, on another network or behind a forged refusal. Each failure opens the PIN screen at once
// and keeps the pairing; a new pairing of its family replaces it when it is stored.
struct FailedReconnection {
  const char* name;
  std::function<void(Haldor::Companion::CompanionConnectResponse&)> spoil;  // what is wrong with it
  bool consoleOff;
  const char* shownTerm;  // what the PIN screen says under its boxes; empty: nothing
};
void PrintTo(const FailedReconnection& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class FailedReconnections : public ConsoleSelection, public ::testing::WithParamInterface<FailedReconnection> {};

TEST_P(FailedReconnections, OpenThePinScreenAndKeepTheStoredPairing) {
  StartConsole(Platform::XB1);
  auto stored = PairingFor("XboxOne");
  GetParam().spoil(stored);
  if (GetParam().consoleOff) console->Stop();
  StorePairing(stored);
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click("XB1Button"));
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == "PinScene"; }, 9.0));
  EXPECT_EQ(ScenesController::PreviousScene(), "ConsoleSelectionScene");
  ASSERT_EQ(StoredPairings().size(), 1u);
  EXPECT_TRUE(StoredPairings().front() == stored);
  EXPECT_FALSE(log.Contains("[Connector].DeletePersistedData"));
  // Regression: the PIN screen opened without a word of why the stored pairing did not link up.
  const auto* group = Engine::GameObject::Find("ErrorGroup");
  const auto* error = Engine::GameObject::Find("ErrorText");
  const auto* shown = group ? group->GetComponent<Engine::CanvasGroup>() : nullptr;
  const auto* term = error ? error->GetComponent<Localization::Localize>() : nullptr;
  ASSERT_TRUE(shown && term);
  EXPECT_EQ(shown->alpha() > 0 ? term->Term() : std::string(), GetParam().shownTerm);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedReconnections,
    ::testing::Values(
        // An earlier session's code: the console no longer admits it.
        FailedReconnection{"RefusedCode", [](auto& p_pairing) { p_pairing.Result->code = "AN-OLD-CODE"; }, false,
                           "LINKDOWN_CODE_REFUSED"},
        // Keys that are not two 256-bit Base64 keys start no link at all.
        FailedReconnection{"DamagedKeys", [](auto& p_pairing) { p_pairing.Result->encKey = "not base64!"; }, false, ""},
        // On this machine a stopped console's port answers "port unreachable".
        FailedReconnection{"ConsoleOff", [](auto&) {}, true, "LINKDOWN_PORT_CLOSED"},
        // Nothing answers at the stored address: the attempt gives up after the link's time-out.
        FailedReconnection{"ConsoleSilent", [](auto& p_pairing) { p_pairing.Result->gameLocalIp = "127.0.0.2"; }, false,
                           "LINKDOWN_NO_ANSWER"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(ConsoleSelection, ALinkThatDropsWhileNotWaitingIsOnlyLogged) {
  StartConsole(Platform::PS4);
  StorePairing(PairingFor("PS4"));
  Open(ScenesController::ConsoleSelectionScene);
  // The link is dialled with a code the console refuses, not by this screen: it hears the drop.
  auto refused = PairingFor("PS4");
  refused.Result->code = "NOT-A-CODE";
  NetworkController::ChooseConsole(Console::PS4);
  NetworkController::ConnectToConsole(refused);
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("ConsoleSelectionController.Client_OnDisconnectedPeer"); }));
  Advance(0.5);
  EXPECT_EQ(ActiveScene(), "ConsoleSelectionScene");
  EXPECT_EQ(StoredPairings().size(), 1u);
  EXPECT_FALSE(log.Contains("[Connector].DeletePersistedData"));
}

TEST_F(ConsoleSelection, TheBackKeyHeldQuitsTheApp) {
  Open(ScenesController::ConsoleSelectionScene);
  rt.Frame();
  EXPECT_FALSE(Engine::Application::isQuitting());
  Engine::Input::ReportKey(Engine::KeyCode::Escape, true);
  rt.Frame();
  EXPECT_TRUE(rt.runtime->HasQuit() || Engine::Application::isQuitting());
  Engine::Input::ReportKey(Engine::KeyCode::Escape, false);
}

TEST_F(ConsoleSelection, LooksFinishedInEveryShotIdleAndConnecting) {
  StartConsole(Platform::XB1);
  Open(ScenesController::ConsoleSelectionScene);
  Pictures("console-selection");
  // Connecting: the information line with the waiting dots (the console never answers a code
  // it does not know, so the screen keeps waiting while it is drawn).
  auto waiting = PairingFor("XboxOne");
  waiting.Result->gameLocalIp = "127.0.0.2";
  StorePairing(waiting);
  ASSERT_TRUE(Click("XB1Button"));
  ASSERT_TRUE(Spinning());
  Pictures("console-selection-connecting");
}

// --- the game selection --------------------------------------------------------------------

class GameSelection : public ConsoleSelection {
 protected:
  void Pick(const char* p_console) {
    Open(ScenesController::ConsoleSelectionScene);
    ASSERT_TRUE(Click(p_console));
    ASSERT_TRUE(OnScene("GameSelectionScene"));
  }
};

TEST_F(GameSelection, ShowsThePickedConsoleAndPutsTheExitButtonFirst) {
  Pick("SwitchButton");
  auto* picture = GameScreen()->console.Get();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->sprite(), Scenes::Theme::ConsoleSprite(Console::Switch));
  EXPECT_EQ(Engine::GameObject::Find("ExitButton")->transform()->GetSiblingIndex(), 0);
  EXPECT_FALSE(GameScreen()->WaitForConnection);
}

TEST_F(GameSelection, LooksFinishedInEveryShot) {
  Pick("PS4Button");
  Pictures("game-selection");
}

TEST_F(GameSelection, MovesTheExitButtonToTheFirstPlaceWhenCreated) {
  // A screen whose exit button was stored last among its siblings, as an editor may leave it.
  Open(ScenesController::TutorialScene);
  auto* bar = Engine::GameObject::Create("Bar");
  Engine::GameObject::Create("Help", bar->transform());
  auto* exitObject = Engine::GameObject::Create("Exit", bar->transform());
  auto* exit = exitObject->AddComponent<ButtonController>();
  ASSERT_EQ(exitObject->transform()->GetSiblingIndex(), 1);
  auto* screen = Engine::GameObject::Create("Screen");
  screen->SetActive(false);
  screen->AddComponent<GameSelectionController>()->exitButton = exit;
  screen->SetActive(true);  // created now, with its fields in place
  EXPECT_EQ(exitObject->transform()->GetSiblingIndex(), 0);
}

TEST_F(GameSelection, TheBackKeyIsNotHandled) {
  Pick("SwitchButton");
  EXPECT_TRUE(StaysOnBackKey("GameSelectionScene"));
}

TEST_F(GameSelection, TheOlderGamesButtonOnlyRecordsTheChoice) {
  Pick("PS4Button");
  GameSelectionController::SelectedGameGroup(GameSelectionController::GameGroup::QX2021Newer);
  ASSERT_TRUE(Click("OlderButton"));
  Advance(0.5);
  EXPECT_EQ(GameSelectionController::SelectedGameGroup(), GameSelectionController::GameGroup::QX2020Older);
  EXPECT_EQ(ActiveScene(), "GameSelectionScene");
  EXPECT_EQ(NetworkController::Instance(), nullptr);
  EXPECT_FALSE(GameScreen()->WaitForConnection);
  EXPECT_FALSE(log.Contains("[Connector].PersistedPairingInfosExist"));
}

// "2020 and before" looked pressable and did nothing: it opens what such a game needs instead
// (the older app its menu names), on the same screen and without a call to the network; OK
// closes it. A desktop has no phone store: no store button there.
TEST_F(GameSelection, TheOlderGamesButtonExplainsWhatToUseInstead) {
  const auto shown = [](const char* p_name) { return Engine::GameObject::Find(p_name) != nullptr; };
  Pick("PS4Button");
  EXPECT_FALSE(shown("OlderGamesPopup"));
  ASSERT_TRUE(Click("OlderButton"));
  Advance(0.5);
  ASSERT_TRUE(shown("OlderGamesPopup"));
  EXPECT_FALSE(shown("StoreButton"));
  EXPECT_EQ(ActiveScene(), "GameSelectionScene");
  EXPECT_EQ(NetworkController::Instance(), nullptr);
  bool namesTheNewerGames = false;
  for (const auto* text : Engine::GameObject::Find("OlderGamesPopup")->GetComponentsInChildren<Engine::Text>()) {
    namesTheNewerGames = namesTheNewerGames || text->text().find("2021 and later") != std::string::npos;
  }
  EXPECT_TRUE(namesTheNewerGames);
  Pictures("game-selection-older");
  ASSERT_TRUE(Click("OkButton"));
  Advance(0.5);
  EXPECT_FALSE(shown("OlderGamesPopup"));
  // The screen's choices take presses again.
  ASSERT_TRUE(Click("NewerButton"));
  ASSERT_TRUE(OnScene("PinScene"));
}

TEST_F(GameSelection, TheNewerGamesButtonWithNoStoredPairingOpensThePinScreen) {
  Pick("PS4Button");
  ASSERT_TRUE(Click("NewerButton"));
  ASSERT_TRUE(OnScene("PinScene"));
  EXPECT_EQ(GameSelectionController::SelectedGameGroup(), GameSelectionController::GameGroup::QX2021Newer);
  EXPECT_EQ(NetworkController::Instance(), LiteNetGameClient::Instance());
}

TEST_F(GameSelection, TheNewerGamesButtonReconnectsWithAStoredPairingOfTheFamily) {
  StartConsole(Platform::Switch);
  StorePairing(PairingFor("PS5"));
  Pick("SwitchButton");
  ASSERT_TRUE(Click("NewerButton"));
  EXPECT_EQ(ActiveScene(), "GameSelectionScene");
  EXPECT_EQ(InfoLine(), "Connecting to your game…");
  EXPECT_TRUE(Spinning());
  ASSERT_TRUE(OnScene("InGameScene"));
  EXPECT_TRUE(log.Contains("GameSelectionController.Client_OnConnectedPeer"));
  EXPECT_EQ(ScenesController::PreviousScene(), "GameSelectionScene");
}

TEST_F(GameSelection, AStoredPairingThatFailsIsKeptAndThePinScreenOpens) {
  StartConsole(Platform::PS4);
  auto stale = PairingFor("PS4");
  stale.Result->code = "AN-OLD-CODE";
  StorePairing(stale);
  Pick("PS4Button");
  ASSERT_TRUE(Click("NewerButton"));
  ASSERT_TRUE(OnScene("PinScene"));
  EXPECT_TRUE(log.Contains("GameSelectionController.Client_OnDisconnectedPeer"));
  ASSERT_EQ(StoredPairings().size(), 1u);
  EXPECT_EQ(StoredPairings().front().Result->code, "AN-OLD-CODE");
}

TEST_F(GameSelection, ExitReturnsToTheConsoleSelectionAndHelpOpensTheTutorials) {
  Pick("PS4Button");
  ASSERT_TRUE(Click("HelpButton"));
  ASSERT_TRUE(OnScene("TutosScene"));
  Pick("PS4Button");
  ASSERT_TRUE(Click("ExitButton"));
  ASSERT_TRUE(OnScene("ConsoleSelectionScene"));
}

}  // namespace

namespace {

// The info line can carry why the last link dropped: every such reason fits it in every language.
TEST_F(ConsoleSelection, EveryLinkDownReasonFitsTheInfoLineInEveryLanguage) {
  Open(ScenesController::ConsoleSelectionScene);
  auto* info = Engine::GameObject::Find("InfoText");
  auto* term = info ? info->GetComponent<Localization::Localize>() : nullptr;
  ASSERT_NE(term, nullptr);
  for (const char* reason : {"LINKDOWN_CODE_REFUSED", "LINKDOWN_PORT_CLOSED", "LINKDOWN_OTHER_NETWORK",
                             "LINKDOWN_NO_ANSWER", "LINKDOWN_SILENCE"}) {
    term->SetTerm(reason);
    for (const std::string& language : Localization::LocalizationManager::GetAllLanguages()) {
      EXPECT_THAT(Testing::CheckScreen(render.Render(1080, 1920, language)), ::testing::IsEmpty())
          << reason << " in " << language;
    }
  }
  render.Render(1080, 1920, "ENGLISH");
}

}  // namespace
