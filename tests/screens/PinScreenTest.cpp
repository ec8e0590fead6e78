// The PIN screen through its keypad, with the real pairing service (and its fault modes), the
// console simulator on loopback and a real SQLite store: the code sent once, every failure shown
// in its words and cleared a second later, the Wi-Fi lock, and the PIN typed by clicks reaching
// the in-game screen with the pairing kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/NetworkController.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/RectTransform.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/PinController.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/SelectionFixture.h"
#include "tools/console-sim/ConsoleSimulator.h"

// Test names and failure lines print the platform, not its raw bytes.
namespace ConsoleSim {
void PrintTo(Platform p_platform, std::ostream* p_out) { *p_out << PlatformName(p_platform); }
}  // namespace ConsoleSim

namespace {

using Haldor::Network::Client::NetworkController;
using Platform = ConsoleSim::Platform;

// Half a second and the frame in which the check's pass falls due.
constexpr double kHalfASecond = 0.5 + 1.0 / 60;

class PinScreen : public Testing::SelectionScreens {
 protected:
  PinScreen() { NetworkController::Instance(nullptr); }
  ~PinScreen() override { NetworkController::Instance(nullptr); }

  // The PIN screen as the selection opens it: the console picked, chosen on the facade.
  void OpenFor(Console p_console) {
    ConsoleSelectionController::SelectedConsole(p_console);
    NetworkController::ChooseConsole(p_console);
    Open(ScenesController::PinScene);
    rt.Frame();
  }
  PinController* Screen() const { return Engine::Object::FindObjectOfType<PinController>(); }
  std::string Typed() const { return Screen()->pinText->text(); }
  std::string Boxes() const {
    std::string shown;
    for (const auto& box : Screen()->pinBoxes) shown += box ? box->text() : "?";
    return shown;
  }
  bool ErrorShown() const { return Screen()->errorGroup->alpha() == 1.0f; }
  std::string ErrorTerm() const { return Screen()->errorText->Term(); }
  std::string Title() const { return Screen()->titleText->Term(); }
  bool KeypadLocked() const { return !Screen()->keyboardGroup->interactable(); }
  bool MainLocked() const { return !Screen()->mainGroup->interactable(); }
  int CodesSent() const { return service.Seen("/companionconnect").count; }
  // Waits for the pairing service's answer to come back and be shown.
  bool AnswerShown() {
    return PumpUntil(
        [&] { return ErrorShown() || Screen()->waitForConnection || !Engine::GameObject::Find("Checking"); });
  }
  // A PIN of the service for a game of that platform text, at the console's port.
  std::string PinOfGame(const std::string& p_platform) {
    const auto issued = service.RegisterGame({"CONSOLESIM", p_platform, "1.0", "127.0.0.1"});
    EXPECT_TRUE(issued.has_value());
    return issued ? issued->pin : std::string();
  }
  // A PIN the service never issued.
  std::string UnknownPin() const { return ConsolePin() == "0000" ? "1111" : "0000"; }
};

TEST_F(PinScreen, FourDigitsSendTheCodeOnceAndAFurtherKeyChangesNothingWhileItIsChecked) {
  StartConsole(Platform::XB1);
  OpenFor(Console::XB1);
  ASSERT_TRUE(TypeOnKeypad(UnknownPin().substr(0, 3)));
  EXPECT_EQ(Boxes(), UnknownPin().substr(0, 3));
  EXPECT_FALSE(KeypadLocked());
  EXPECT_EQ(CodesSent(), 0);

  ASSERT_TRUE(TypeOnKeypad(UnknownPin().substr(3)));
  EXPECT_EQ(Typed(), UnknownPin());
  EXPECT_TRUE(KeypadLocked());
  EXPECT_FALSE(Screen()->checkWifi);
  EXPECT_NE(Engine::GameObject::Find("Checking"), nullptr);  // the waiting dots while it is checked
  // The locked keypad takes the press, and a full code is never extended.
  Click("Key5");
  Click("EraseKey");
  EXPECT_EQ(Typed(), UnknownPin());
  Screen()->AddPinDigit(5);  // even past the lock
  EXPECT_EQ(Typed(), UnknownPin());
  ASSERT_TRUE(AnswerShown());
  EXPECT_EQ(CodesSent(), 1);
  EXPECT_EQ(Engine::GameObject::Find("Checking"), nullptr);
}

TEST_F(PinScreen, ErasingRemovesTheLastDigitAndDoesNothingOnAnEmptyCode) {
  OpenFor(Console::PS5);
  ASSERT_TRUE(Click("EraseKey"));
  EXPECT_EQ(Typed(), "");
  ASSERT_TRUE(TypeOnKeypad("47"));
  ASSERT_TRUE(Click("EraseKey"));
  EXPECT_EQ(Typed(), "4");
  EXPECT_EQ(Boxes(), "4");
  ASSERT_TRUE(Click("EraseKey"));
  ASSERT_TRUE(Click("EraseKey"));
  EXPECT_EQ(Typed(), "");
  EXPECT_EQ(CodesSent(), 0);
}

TEST_F(PinScreen, ARejectedCodeShowsTheInvalidPinLineAndClearsItASecondLater) {
  StartConsole(Platform::PS4);
  OpenFor(Console::PS4);
  ASSERT_TRUE(TypeOnKeypad(UnknownPin()));
  ASSERT_TRUE(AnswerShown());
  EXPECT_EQ(ErrorTerm(), "PIN_INVALID");
  EXPECT_EQ(Engine::GameObject::Find("ErrorText")->GetComponent<Engine::Text>()->text(),
            Localization::LocalizationManager::GetTranslation("PIN_INVALID"));
  EXPECT_TRUE(KeypadLocked());
  Advance(0.9);
  EXPECT_EQ(Typed(), UnknownPin());
  EXPECT_TRUE(KeypadLocked());
  Advance(0.2);
  EXPECT_EQ(Typed(), "");
  EXPECT_FALSE(KeypadLocked());
  EXPECT_TRUE(Screen()->checkWifi);
  // The line stays until the next key.
  EXPECT_TRUE(ErrorShown());
  ASSERT_TRUE(Click("Key3"));
  EXPECT_FALSE(ErrorShown());
  EXPECT_TRUE(StoredPairings().empty());
}

// Regression: the service spends a PIN before the app sees its family, and the line then only
// said to pick the other console, where the same PIN is refused. It says the PIN is used up and
// to ask the game for a new one after picking that console.
TEST_F(PinScreen, APairingForXboxOneWhilePS4IsPickedSaysThePinIsSpentAndStoresNothing) {
  StartConsole(Platform::PS4);
  OpenFor(Console::PS4);
  ASSERT_TRUE(TypeOnKeypad(PinOfGame("XboxOne")));
  ASSERT_TRUE(AnswerShown());
  EXPECT_EQ(ErrorTerm(), "PIN_ERROR_PIN_OF_OTHER_CONSOLE");
  const std::string shown = Screen()->errorText->GetComponent<Engine::Text>()->text();
  EXPECT_NE(shown.find("another console"), std::string::npos) << shown;
  EXPECT_NE(shown.find("new PIN"), std::string::npos) << shown;
  EXPECT_FALSE(Screen()->waitForConnection);
  Advance(1.1);
  EXPECT_EQ(Typed(), "");
  EXPECT_FALSE(KeypadLocked());
  EXPECT_TRUE(StoredPairings().empty());
  EXPECT_EQ(console->ConnectedPhones(), 0);
}

// Each failure of the pairing service, in the words of its outcome.
struct ServiceFailure {
  PairingService::Fault fault;
  const char* term;
};
void PrintTo(const ServiceFailure& p_failure, std::ostream* p_out) {
  *p_out << PairingService::FaultName(p_failure.fault);
}

class PinServiceFailures : public PinScreen, public ::testing::WithParamInterface<ServiceFailure> {};

TEST_P(PinServiceFailures, ShowTheTermOfTheOutcomeAndClearASecondLater) {
  OpenFor(Console::XB1);
  service.SetFault(GetParam().fault);
  ASSERT_TRUE(TypeOnKeypad("1234"));
  ASSERT_TRUE(AnswerShown());
  EXPECT_EQ(ErrorTerm(), GetParam().term);
  Advance(1.1);
  EXPECT_EQ(Typed(), "");
  EXPECT_FALSE(KeypadLocked());
  EXPECT_TRUE(StoredPairings().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, PinServiceFailures,
                         ::testing::Values(ServiceFailure{PairingService::Fault::Maintenance, "PIN_ERROR_MAINTENANCE"},
                                           ServiceFailure{PairingService::Fault::Forbidden, "PIN_ERROR_BAD_PARAMETER"},
                                           ServiceFailure{PairingService::Fault::MalformedJson, "PIN_ERROR_BAD_ANSWER"},
                                           ServiceFailure{PairingService::Fault::ServerError, "PIN_ERROR_UNKNOWN"}),
                         [](const auto& p_info) {
                           std::string name(PairingService::FaultName(p_info.param.fault));
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// Fault pinned: every link that did not come up showed "could not reach the game, check the
// Wi-Fi", also when the console had answered and refused the code (a restarted game).
TEST_F(PinScreen, ALinkThatNeverComesUpAfterAGoodPairingSaysWhyAndStoresNothing) {
  StartConsole(Platform::PS4);
  OpenFor(Console::PS4);
  // The service pairs a game the console on that port does not know: it refuses the link.
  ASSERT_TRUE(TypeOnKeypad(PinOfGame("PS4")));
  ASSERT_TRUE(PumpUntil([&] { return Screen()->waitForConnection; }));
  EXPECT_TRUE(KeypadLocked());
  ASSERT_TRUE(PumpUntil([&] { return ErrorShown(); }));
  EXPECT_EQ(ErrorTerm(), "LINKDOWN_CODE_REFUSED");
  EXPECT_TRUE(log.Contains("PinController.Client_OnDisconnectedPeer"));
  Advance(1.1);
  EXPECT_EQ(Typed(), "");
  EXPECT_FALSE(KeypadLocked());
  EXPECT_EQ(ActiveScene(), "PinScene");
  EXPECT_TRUE(StoredPairings().empty());
}

// An accepted answer whose keys the game client cannot use starts no link: without a transport
// event the keypad would stay locked for good.
TEST_F(PinScreen, AnAnswerWhoseKeysCannotBeUsedShowsTheUnknownErrorAndUnlocksTheKeypad) {
  StartConsole(Platform::XB1);
  OpenFor(Console::XB1);
  auto answer = PairingFor("XboxOne");
  answer.Result->authKey = "c2hvcnQ=";  // 5 bytes, not 32
  Screen()->CodeSentResponse(Haldor::Companion::CompanionErrors::NoError, answer);
  EXPECT_TRUE(ErrorShown());
  EXPECT_EQ(ErrorTerm(), "PIN_ERROR_UNKNOWN");
  Advance(1.1);
  EXPECT_FALSE(KeypadLocked());
  EXPECT_TRUE(StoredPairings().empty());
}

TEST_F(PinScreen, WifiOffLocksTheScreenWithinHalfASecondAndBackOnUnlocksIt) {
  OpenFor(Console::XB1);
  EXPECT_EQ(Title(), "PIN_TITLE");
  EXPECT_FALSE(MainLocked());
  Wifi(false);
  Advance(kHalfASecond);
  EXPECT_EQ(Title(), "PIN_WIFI_TITLE");
  EXPECT_TRUE(MainLocked());
  Click("Key1");  // the locked group's keys take no press
  EXPECT_EQ(Typed(), "");
  Wifi(true);
  Advance(kHalfASecond);
  EXPECT_EQ(Title(), "PIN_TITLE");
  EXPECT_FALSE(MainLocked());
}

TEST_F(PinScreen, TheWifiLockStillWorksAfterAFailedAttempt) {
  OpenFor(Console::XB1);
  service.SetFault(PairingService::Fault::Maintenance);
  ASSERT_TRUE(TypeOnKeypad("9876"));
  ASSERT_TRUE(AnswerShown());
  // While the code is checked and the error shows, the check leaves the title alone.
  Wifi(false);
  Advance(0.5);
  EXPECT_EQ(Title(), "PIN_TITLE");
  Advance(1.0);
  EXPECT_EQ(Title(), "PIN_WIFI_TITLE");
  EXPECT_TRUE(MainLocked());
  Wifi(true);
  Advance(kHalfASecond);
  EXPECT_EQ(Title(), "PIN_TITLE");
  EXPECT_FALSE(MainLocked());
}

struct ExitCase {
  Console console;
  const char* scene;
};
void PrintTo(const ExitCase& p_case, std::ostream* p_out) {
  *p_out << ConsoleSelectionController::Name(p_case.console);
}
class PinExit : public PinScreen, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(PinExit, ReturnsToTheScreenThatPickedTheConsole) {
  OpenFor(GetParam().console);
  ASSERT_TRUE(Click("ExitButton"));
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == GetParam().scene; }));
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, PinExit,
    ::testing::Values(ExitCase{Console::PS5, "ConsoleSelectionScene"}, ExitCase{Console::XB1, "ConsoleSelectionScene"},
                      ExitCase{Console::Switch, "GameSelectionScene"}, ExitCase{Console::PS4, "GameSelectionScene"}),
    [](const auto& p_info) { return std::string(ConsoleSelectionController::Name(p_info.param.console)); });

TEST_F(PinScreen, LooksFinishedTypingWithAnErrorAndWithoutWifi) {
  OpenFor(Console::XB1);
  ASSERT_TRUE(TypeOnKeypad("12"));
  Pictures("pin");
  Wifi(false);
  Advance(kHalfASecond);
  Pictures("pin-no-wifi");
  Wifi(true);
  Advance(kHalfASecond);
  service.SetFault(PairingService::Fault::Maintenance);
  ASSERT_TRUE(TypeOnKeypad("34"));
  ASSERT_TRUE(AnswerShown());
  Pictures("pin-error");
}

// Fault pinned: a pairing service that could not be reached showed "Could not reach the game.
// Check that your phone is on the console's Wi-Fi", though the Wi-Fi was fine.
TEST_F(PinScreen, AServiceThatCannotBeReachedSaysSoNotToCheckTheWifi) {
  OpenFor(Console::XB1);
  service.Stop();
  ASSERT_TRUE(TypeOnKeypad("1234"));
  ASSERT_TRUE(AnswerShown());
  EXPECT_EQ(ErrorTerm(), "PIN_ERROR_SERVICE_UNREACHABLE");
  Advance(1.1);
  EXPECT_EQ(Typed(), "");
  EXPECT_FALSE(KeypadLocked());
}

// Every line the screen can show under the boxes fits in every shipped language.
TEST_F(PinScreen, EveryErrorLineFitsInEveryLanguage) {
  OpenFor(Console::XB1);
  std::vector<std::string> terms{Screen()->invalidPinLocTerm, Screen()->serviceUnreachableLocTerm};
  for (const auto& [outcome, term] : Screen()->codeErrors) terms.push_back(term);
  ASSERT_EQ(terms.size(), 7u);  // a term for every outcome, the rejected code's and the unreachable service's
  // and the reasons a link does not come up
  for (const char* term : {"LINKDOWN_CODE_REFUSED", "LINKDOWN_PORT_CLOSED", "LINKDOWN_OTHER_NETWORK",
                           "LINKDOWN_NO_ANSWER", "LINKDOWN_SILENCE"}) {
    terms.emplace_back(term);
  }
  for (const std::string& term : terms) {
    Screen()->ShowError(term);
    for (const std::string& language : Localization::LocalizationManager::GetAllLanguages()) {
      EXPECT_THAT(Testing::CheckScreen(render.Render(1080, 1920, language)), ::testing::IsEmpty())
          << term << " in " << language;
    }
  }
  render.Render(1080, 1920, "ENGLISH");
}

// Fault pinned: a taller console picture pushed the keypad's last row under the bottom edge of a
// 16:9 phone (the content scrolled, so no picture check saw it): the screen fits whole there, the
// shortest canvas the app gets, in every language.
TEST_F(PinScreen, TheWholeKeypadShowsOnA16By9PhoneInEveryLanguage) {
  OpenFor(Console::XB1);
  for (const std::string& language : Localization::LocalizationManager::GetAllLanguages()) {
    render.Lay(1080, 1920, language);
    const auto keypad = Engine::GameObject::Find("Keypad")->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    const auto view = Engine::GameObject::Find("Viewport")->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    EXPECT_GE(keypad[0].y, view[0].y - 0.5f) << language << ": the keypad ends below the screen's view";
    EXPECT_LE(keypad[2].y, view[2].y + 0.5f) << language;
  }
  render.Render(1080, 1920, "ENGLISH");
}

TEST_F(PinScreen, TheBackKeyIsNotHandled) {
  OpenFor(Console::PS5);
  EXPECT_TRUE(StaysOnBackKey("PinScene"));
}

TEST_F(PinScreen, HelpOpensTheTutorials) {
  OpenFor(Console::XB1);
  ASSERT_TRUE(Click("HelpButton"));
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == "TutosScene"; }));
  EXPECT_EQ(ScenesController::PreviousScene(), "PinScene");
}

// The console's own PIN typed on the keypad: paired, linked (sealed on XB1), stored, in game.
class PinToInGame : public PinScreen, public ::testing::WithParamInterface<Platform> {};

TEST_P(PinToInGame, TheConsolesPinTypedByClicksOpensTheInGameScreenAndKeepsThePairing) {
  StartConsole(GetParam());
  OpenFor(*ConsoleSelection::FromName(ConsoleSim::PlatformName(GetParam())));
  ASSERT_TRUE(TypeOnKeypad(ConsolePin()));
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == "InGameScene"; }));
  EXPECT_EQ(ScenesController::PreviousScene(), "PinScene");
  EXPECT_TRUE(PumpUntil([&] { return console->ConnectedPhones() == 1; }));
  const auto stored = StoredPairings();
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored.front().Result.has_value());
  EXPECT_EQ(stored.front().Result->code, console->Admitted()->code);
  EXPECT_EQ(stored.front().Result->platform, ConsoleSim::PlatformName(GetParam()));
  EXPECT_FALSE(log.Contains(console->Admitted()->code));
}

// The pairing the PIN screen stored outlives the app: the next visit reconnects with it from the
// console selection, with no PIN.
TEST_P(PinToInGame, TheNextVisitReconnectsWithThePairingKeptInTheStore) {
  StartConsole(GetParam());
  const Console picked = *ConsoleSelection::FromName(ConsoleSim::PlatformName(GetParam()));
  OpenFor(picked);
  ASSERT_TRUE(TypeOnKeypad(ConsolePin()));
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == "InGameScene"; }));
  const int codesSent = CodesSent();

  Restart();
  ASSERT_EQ(StoredPairings().size(), 1u);
  Open(ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Click(std::string(ConsoleSim::PlatformName(GetParam())) + "Button"));
  if (GetParam() == Platform::PS4) {
    ASSERT_TRUE(Click("NewerButton"));
  }
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == "InGameScene"; }));
  EXPECT_NE(ScenesController::PreviousScene(), "PinScene");
  EXPECT_EQ(CodesSent(), codesSent);  // no PIN this time
  EXPECT_TRUE(PumpUntil([&] { return console->ConnectedPhones() >= 1; }));
}

// A new pairing replaces the stored one of its family and keeps the other family's, so that a
// phone paired with an Xbox One and a PS4 reconnects with each.
TEST_F(PinScreen, ANewPairingReplacesTheStoredOneOfItsFamilyAndKeepsTheOthers) {
  StartConsole(Platform::PS4);
  auto old = PairingFor("PS5");
  old.Result->code = "AN-OLD-CODE";
  StorePairing(old);
  auto xbox = PairingFor("XboxOne");
  xbox.Result->code = "THE-XBOX-CODE";
  ::Connector::Instance()->AppConnector()->AddToLocalPersistance(xbox);
  OpenFor(Console::PS4);
  ASSERT_TRUE(TypeOnKeypad(ConsolePin()));
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == "InGameScene"; }));
  const auto stored = StoredPairings();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Result->code, console->Admitted()->code);
  EXPECT_EQ(stored[0].Result->platform, "PS4");
  EXPECT_EQ(stored[1].Result->code, "THE-XBOX-CODE");
}

INSTANTIATE_TEST_SUITE_P(SealedAndClear, PinToInGame, ::testing::Values(Platform::XB1, Platform::PS4),
                         [](const auto& p_info) { return std::string(ConsoleSim::PlatformName(p_info.param)); });

}  // namespace

// The whole app from "SplashScene", as a person uses it: the console's card (and, for PS4, the
// newer generation), the console's PIN clicked on the keypad, then the app's own in-game screen.
namespace {

struct AppRoute {
  Platform platform;
  std::vector<std::string> buttons;  // pressed on the way to the PIN screen
};
void PrintTo(const AppRoute& p_route, std::ostream* p_out) { *p_out << ConsoleSim::PlatformName(p_route.platform); }

class PinFromTheSplash : public ::testing::TestWithParam<AppRoute> {};

TEST_P(PinFromTheSplash, ThePinClickedOnTheKeypadOpensTheAppsInGameScreen) {
  Engine::Log::SetConsoleEnabled(false);
  Testing::ScreenFixture app(Testing::StartedBefore(GetParam().platform));
  app.SkipSplash();
  ASSERT_EQ(app.ActiveScene(), "ConsoleSelectionScene");
  for (const std::string& button : GetParam().buttons) ASSERT_TRUE(app.Click(button));
  ASSERT_TRUE(app.WaitForScene("PinScene"));
  const std::string pin = app.Pin();
  ASSERT_EQ(pin.size(), 4u);
  for (const char digit : pin) ASSERT_TRUE(app.Click(std::string("Key") + digit));
  ASSERT_TRUE(app.WaitForScene("InGameScene"));
  EXPECT_TRUE(app.Until([&] { return app.console()->ConnectedPhones() == 1; }));
  Engine::Log::SetConsoleEnabled(true);
  ConsoleSelectionController::SelectedConsole(Console::None);
}

INSTANTIATE_TEST_SUITE_P(Consoles, PinFromTheSplash,
                         ::testing::Values(AppRoute{Platform::XB1, {"XB1Button"}},
                                           AppRoute{Platform::PS4, {"PS4Button", "NewerButton"}}),
                         [](const auto& p_info) {
                           return std::string(ConsoleSim::PlatformName(p_info.param.platform));
                         });

}  // namespace
