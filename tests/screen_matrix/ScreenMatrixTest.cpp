// The canvas used to scale by the width only: at 1080 x 1794 the console selection's title was
// cut, at 1536 x 2048 and 1200 x 1920 the keypad's lower rows were off the screen, at 1280 x 800
// the splash's version line lay over the tagline, and a 900 x 600 window showed two console
// cards and no way to the others; white on the accent read at 3.4:1.
//
// Every screen of the app and its main states, reached through the real flow (presses on the
// real buttons, the pairing service and the console simulator on loopback), then looked at on
// eight window shapes - phones from 16:9 to 20:9, a tablet, a landscape window and a small
// desktop window - in English, German (the longest) and Japanese. Each case is checked on its
// draw list: no text cut off or over another, every text set at a size of the type scale, every
// text the state needs drawn and seen inside the window, every control inside the window (clear
// of the notch and the gesture bar) and at least a touch target. One language per size is drawn
// to PNG (kept as a test artefact) and its texts are checked for contrast against the pixels
// behind. The window changes size between cases as a user dragging a corner would: the screen
// keeps its state (typed digits, the page).
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ScenesController.h"
#include "pairing/AppConnector.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SettingsOpener.h"
#include "platform/ui/Text.h"
#include "scenes/SplashScene.h"
#include "scenes/Theme.h"
#include "screens/InGameController.h"
#include "screens/TutosController.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/ScreenStandIns.h"
#include "tests/support/FakeProgram.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "transport/LiteNetEntityConfig.h"
#include "widgets/ScrollRectAdvanced.h"

namespace {

using ::testing::IsEmpty;
using Testing::ScreenFixture;

struct Size {
  int width;
  int height;
};
constexpr std::array<Size, 8> kSizes{
    {{1080, 1920}, {720, 1280}, {1080, 1794}, {1080, 2400}, {1200, 1920}, {1536, 2048}, {1280, 800}, {900, 600}}};
constexpr std::array<const char*, 3> kLanguages{"ENGLISH", "GERMAN", "JAPANESE"};
const std::vector<int> kTypeScale(Scenes::Theme::kTypeScale.begin(), Scenes::Theme::kTypeScale.end());

// The app on one screen in one state; what each state needs to be reached.
enum class State {
  Splash,
  TutorialsFirstPage,
  TutorialsSecondPage,
  ConsoleSelection,
  ConsoleConnecting,
  WifiPopup,
  GameSelection,
  PinEmpty,
  PinTwoDigits,
  PinWrongCode,
  ConnectionSearching,
  ConnectionEmpty,
  InGameWaiting,
  InGameSinging,
};

std::string NameOf(State p_state) {
  switch (p_state) {
    case State::Splash:
      return "splash";
    case State::TutorialsFirstPage:
      return "tutorials-page1";
    case State::TutorialsSecondPage:
      return "tutorials-page2";
    case State::ConsoleSelection:
      return "console-selection";
    case State::ConsoleConnecting:
      return "console-connecting";
    case State::WifiPopup:
      return "wifi-popup";
    case State::GameSelection:
      return "game-selection";
    case State::PinEmpty:
      return "pin-empty";
    case State::PinTwoDigits:
      return "pin-two-digits";
    case State::PinWrongCode:
      return "pin-wrong-code";
    case State::ConnectionSearching:
      return "connection-searching";
    case State::ConnectionEmpty:
      return "connection-empty";
    case State::InGameWaiting:
      return "ingame-waiting";
    case State::InGameSinging:
      return "ingame-singing";
  }
  return "unknown";
}
// Printed by name in the test list.
void PrintTo(State p_state, std::ostream* p_out) { *p_out << NameOf(p_state); }

bool NeedsConsole(State p_state) {
  return p_state == State::PinWrongCode || p_state == State::InGameWaiting || p_state == State::InGameSinging;
}

// What each state must show, by the ends of the texts' paths: a text squeezed to nothing by the
// layout draws no line, so no other check would miss it.
std::vector<std::string> RequiredTexts(State p_state) {
  const std::vector<std::string> consoles = {"PS4Button/Console/ConsoleName", "PS5Button/Console/ConsoleName",
                                             "XB1Button/Console/ConsoleName", "SwitchButton/Console/ConsoleName",
                                             "SteamButton/Console/ConsoleName"};
  const std::vector<std::string> keypad = {"Key1/Label", "Key2/Label", "Key3/Label", "Key4/Label", "Key5/Label",
                                           "Key6/Label", "Key7/Label", "Key8/Label", "Key9/Label", "Key0/Label"};
  auto with = [](std::vector<std::string> p_base, const std::vector<std::string>& p_more) {
    p_base.insert(p_base.end(), p_more.begin(), p_more.end());
    return p_base;
  };
  constexpr const char* kCard = "ErrorPopup_WifiOff/Window/Frame/Card/";
  switch (p_state) {
    case State::Splash:
      return {"Brand/AppName", "Brand/Tagline", "VersionBar/Version"};
    case State::TutorialsFirstPage:
      return {"WelcomePage/Column/Title", "WelcomePage/Column/Body/Text", "SkipButton/Label", "NextButton/Label"};
    case State::TutorialsSecondPage:
      return {"WifiPage/Column/Title", "WifiPage/Column/Body/Text", "PreviousButton/Label", "NextButton/Label"};
    case State::ConsoleSelection:
      return with({"ConsoleSelection/Viewport/Content/Title", "Content/Hint", "InfoLine/InfoText"}, consoles);
    case State::ConsoleConnecting:
      return with({"ConsoleSelection/Viewport/Content/Title", "InfoLine/InfoText", "CancelButton/Label"}, consoles);
    case State::WifiPopup:
      return {std::string(kCard) + "Title", std::string(kCard) + "Body", std::string(kCard) + "OkButton/Label",
              std::string(kCard) + "SettingsButton/Label"};
    case State::GameSelection:
      return {"Console/ConsoleName", "GameSelection/Viewport/Content/Title",
              "NewerButton/Label",   "NewerButton/Hint",
              "OlderButton/Label",   "OlderButton/Hint",
              "InfoLine/InfoText"};
    case State::PinEmpty:
      return with({"Console/ConsoleName", "Pin/Viewport/Content/Title"}, keypad);
    case State::PinTwoDigits:
      return with({"Console/ConsoleName", "Pin/Viewport/Content/Title", "PinBox1/Digit", "PinBox2/Digit"}, keypad);
    case State::PinWrongCode:
      return with({"Console/ConsoleName", "Pin/Viewport/Content/Title", "ErrorGroup/ErrorText"}, keypad);
    case State::ConnectionSearching:
    case State::ConnectionEmpty:
      return {"Console/ConsoleName", "ConnectionCanvas/Viewport/Content/Title", "EmptyState/EmptyTitle",
              "EmptyState/EmptyHint", "ActionButton/Label"};
    case State::InGameWaiting:
      return {"Ring/Waiting/Text", "MicOff/Word", "MicOff/Hint/Text", "Disconnect/SlideWord"};
    case State::InGameSinging:
      return {"Ring/Player/YouAre", "Ring/Player/Label", "MicOn/Word", "MicOn/Hint/Text", "Disconnect/SlideWord"};
  }
  return {};
}

Testing::ScreenFixtureOptions OptionsFor(State p_state) {
  Testing::ScreenFixtureOptions options;
  options.console = NeedsConsole(p_state);
  options.startedBefore =
      p_state != State::Splash && p_state != State::TutorialsFirstPage && p_state != State::TutorialsSecondPage;
  if (p_state == State::InGameWaiting) options.schedule.assignAfter = 1e6;  // never, in the test's time
  // The Wi-Fi popup with its "Open settings" (a stand-in settings program on PATH): the longer one.
  if (p_state == State::WifiPopup) options.settingsOpener = Engine::SystemSettingsOpener();
  return options;
}

// The PIN boxes' digits as shown, "" for an empty box.
std::string ShownPin(ScreenFixture& p_app) {
  std::string shown;
  for (int i = 1; i <= 4; ++i) {
    Engine::GameObject* box = p_app.Find("PinBox" + std::to_string(i) + "/Digit");
    if (auto* text = box ? box->GetComponent<Engine::Text>() : nullptr) shown += text->text();
  }
  return shown;
}

int CarouselPage() {
  auto* carousel = Engine::Object::FindObjectOfType<ScrollRectAdvanced>();
  return carousel ? carousel->CurrentScreen() : -1;
}

// A UDP port that takes datagrams and never answers: a console that is there but silent. (A
// closed port is refused at once by its ICMP answer, and the screen would not stay connecting.)
struct SilentPort {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  int port = 0;
  SilentPort() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
  }
  ~SilentPort() {
    if (fd >= 0) ::close(fd);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
};

class ScreenMatrix : public ::testing::TestWithParam<State> {
 protected:
  std::optional<SilentPort> silent_;  // declared before the app, so it outlives its link
  std::optional<Testing::FakeProgram> settings_;
  bool On(const std::string& p_scene) {
    if (!app.WaitForScene(p_scene, 10)) return false;
    app.Seconds(0.3);  // past the fade and the state changes
    return true;
  }
  bool Reach(State p_state) {
    using S = ScenesController;
    switch (p_state) {
      case State::Splash:
        app.Seconds(0.4);
        return app.ActiveScene() == S::SplashScene;
      case State::TutorialsFirstPage:
        return On(S::TutorialScene);
      case State::TutorialsSecondPage:
        if (!On(S::TutorialScene) || !app.Click("NextButton")) return false;
        app.Seconds(1);
        return CarouselPage() == 1;
      case State::ConsoleSelection:
        app.SkipSplash();
        return On(S::ConsoleSelectionScene);
      case State::ConsoleConnecting: {
        // A stored pairing of a console that stays silent: the screen waits, connecting.
        app.SkipSplash();
        silent_.emplace();
        auto* config = Scenes::ConsoleLinkConfig();
        if (silent_->port == 0 || config == nullptr) return false;
        config->Port = silent_->port;
        const auto console = Testing::CodeModeConsole(app.ConsoleOptions(), ConsoleSim::Platform::XB1);
        ::Connector::Instance()->AppConnector()->LocalPersist(Testing::PairingFor(console));
        if (!On(S::ConsoleSelectionScene) || !app.Click("XB1Button")) return false;
        app.Seconds(0.3);
        return app.ActiveScene() == S::ConsoleSelectionScene;
      }
      case State::WifiPopup:
        settings_.emplace("gnome-control-center", "GNOME");
        app.SkipSplash();
        app.runtime().reachability = Engine::NetworkReachability::NotReachable;
        app.Seconds(0.5);
        return app.Find("OkButton") != nullptr;
      case State::GameSelection:
        app.SkipSplash();
        return app.Click("PS4Button") && On(S::GameSelectionScene);
      case State::PinEmpty:
        app.SkipSplash();
        return app.Click("XB1Button") && On(S::PinScene);
      case State::PinTwoDigits:
        app.SkipSplash();
        return app.Click("XB1Button") && On(S::PinScene) && app.Click("Key4") && app.Click("Key2");
      case State::PinWrongCode: {
        app.SkipSplash();
        if (!app.Click("XB1Button") || !On(S::PinScene)) return false;
        const std::string pin = app.Pin();
        if (pin.size() != 4) return false;
        // A code the console does not show: the service says so, and the screen shows the error.
        const std::string wrong(4, pin[0] == '9' ? '1' : static_cast<char>(pin[0] + 1));
        for (const char digit : wrong) {
          if (!app.Click(std::string("Key") + digit)) return false;
        }
        return app.Until([&] { return app.Find("ErrorGroup/ErrorText") && ShownPin(app).empty(); }, 10) &&
               (app.Seconds(0.3), true);
      }
      case State::ConnectionSearching:
        app.SkipSplash();
        return app.Click("SteamButton") && On(S::ConnectionScene);
      case State::ConnectionEmpty:
        app.SkipSplash();
        if (!app.Click("SteamButton") || !On(S::ConnectionScene)) return false;
        app.Seconds(8);  // the search finds nothing and ends
        return true;
      case State::InGameWaiting:
      case State::InGameSinging: {
        app.SkipSplash();
        if (!app.Click("XB1Button") || !On(S::PinScene)) return false;
        const std::string pin = app.Pin();
        for (const char digit : pin) {
          if (!app.Click(std::string("Key") + digit)) return false;
        }
        if (!On(S::InGameScene)) return false;
        if (p_state == State::InGameSinging &&
            !app.Until([] { return InGameController::IsAssign() && InGameController::IsRecording(); })) {
          return false;
        }
        app.Seconds(0.5);
        return true;
      }
    }
    return false;
  }

  ScreenFixture app{OptionsFor(GetParam())};
};

TEST_P(ScreenMatrix, FitsEveryWindowShapeInEveryLanguage) {
  const State state = GetParam();
  ASSERT_TRUE(Reach(state)) << "the flow did not reach " << NameOf(state) << " (on " << app.ActiveScene() << ")";
  const std::string pin = ShownPin(app);
  const int page = CarouselPage();
  const std::string scene = app.ActiveScene();
  Testing::ContrastRule contrast;
  contrast.floor = Scenes::Theme::kTextContrast;
  contrast.largeFloor = Scenes::Theme::kLargeTextContrast;
  contrast.largeSize = Scenes::Theme::kLargeTextSize;
  contrast.disabledAlpha = Scenes::Theme::kDisabledAlpha;
  contrast.strict = {"Ring/Player/Label"};  // the player label reads at 4.5:1 whatever colour arrives
  for (std::size_t s = 0; s < kSizes.size(); ++s) {
    const Size size = kSizes[s];
    for (std::size_t l = 0; l < kLanguages.size(); ++l) {
      const std::string language = kLanguages[l];
      const std::string name =
          NameOf(state) + "-" + language + "-" + std::to_string(size.width) + "x" + std::to_string(size.height);
      SCOPED_TRACE(name);
      // The window takes its new size, and a frame runs on it before it is drawn.
      Engine::Screen::ReportSize(size.width, size.height);
      app.Frame();
      // One language per size is drawn, each language in turn.
      const bool drawn = l == s % kLanguages.size();
      const Engine::DrawList& list =
          drawn ? app.render().Render(size.width, size.height, language, "matrix-" + name + ".png")
                : app.render().Lay(size.width, size.height, language);
      EXPECT_THAT(Testing::CheckScreen(list), IsEmpty());
      EXPECT_THAT(Testing::CheckRequiredTexts(list, RequiredTexts(state)), IsEmpty());
      EXPECT_THAT(Testing::CheckTypeScale(list, kTypeScale), IsEmpty());
      EXPECT_THAT(
          Testing::CheckControls(list, Scenes::Theme::kTouchTarget, Scenes::Theme::kNotch, Scenes::Theme::kGestureBar),
          IsEmpty());
      if (drawn) {
        EXPECT_THAT(Testing::CheckContrast(list, contrast), IsEmpty());
      }
    }
  }
  // Through every resize the screen kept what the user did on it.
  EXPECT_EQ(app.ActiveScene(), scene);
  EXPECT_EQ(ShownPin(app), pin);
  EXPECT_EQ(CarouselPage(), page);
  app.render().Lay(1080, 1920, "ENGLISH");
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenMatrix,
                         ::testing::Values(State::Splash, State::TutorialsFirstPage, State::TutorialsSecondPage,
                                           State::ConsoleSelection, State::ConsoleConnecting, State::WifiPopup,
                                           State::GameSelection, State::PinEmpty, State::PinTwoDigits,
                                           State::PinWrongCode, State::ConnectionSearching, State::ConnectionEmpty,
                                           State::InGameWaiting, State::InGameSinging),
                         [](const auto& p_info) {
                           std::string name = NameOf(p_info.param);
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
