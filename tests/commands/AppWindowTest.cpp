// The app in its window (SDL's dummy video driver), driven only through the window's own event
// queue: synthetic SDL mouse, key and window events, as a user's would arrive. Against the
// development pairing service and the console simulator on loopback: a click on a console's
// card chooses it, clicks and typed digits fill the PIN pad and pair, a window that loses the
// focus makes the in-game screen send PAUSE (and RESUME when it comes back), and a drag on the
// unlock slider springs back when short and disconnects when it reaches the end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/ScenesController.h"
#include "cli/AppSession.h"
#include "link/LiteNetGameClient.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/InGameController.h"
#include "screens/PinController.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"

namespace {

using Clock = std::chrono::steady_clock;

class AppWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    Engine::Settings::SetString("pairing.host", service.Address());
    Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
    Engine::Settings::SetString("audio.microphone", "tone");
    Engine::Settings::SetString("audio.output", "silent");
    Devices::InstallFromSettings();
    Cli::AppOptions options;
    options.dataDir = dir / "data";
    options.language = Engine::SystemLanguage::English;
    options.window = true;
    Adjust(options);
    app = std::make_unique<Cli::AppSession>(options);
    ASSERT_TRUE(app->Start(error)) << error;
    ASSERT_TRUE(app->windowed());
    EXPECT_FALSE(app->presentWaitsForRefresh());
    app->Frame();

    ConsoleSim::ConsoleSimOptions sim;
    sim.platform = ConsoleSim::Platform::XB1;
    sim.port = 0;
    console = std::make_unique<ConsoleSim::ConsoleSimulator>(sim);
    ASSERT_TRUE(console->Start(&error)) << error;
    ASSERT_TRUE(Until([&] { return console->Pin().has_value(); })) << console->FailureReason();
    auto* game = Haldor::Network::Client::LiteNetGameClient::Instance();
    ASSERT_TRUE(game && game->_liteNetClientConfig);
    game->_liteNetClientConfig->Port = console->Port();
  }

  // A fixture's own start of the app (a first scene).
  virtual void Adjust(Cli::AppOptions& p_options) { (void)p_options; }

  void TearDown() override {
    if (console) console->Stop();
    app.reset();
    console.reset();
    Engine::Settings::Clear();
    // The app's statics outlive a test: the next one starts as a first start.
    ConsoleSelectionController::SelectedConsole(::Console::None);
    ScenesController::CurrentScene(std::nullopt);
    ScenesController::PreviousScene(std::nullopt);
  }

  // Frames until p_done, at most p_seconds of wall time.
  bool Until(const std::function<bool()>& p_done, double p_seconds = 15) {
    const auto end = Clock::now() + std::chrono::duration<double>(p_seconds);
    while (!p_done() && Clock::now() < end && app->Frame()) {
    }
    return p_done();
  }
  bool InScene(const std::string& p_scene, double p_seconds = 15) {
    return Until([&] { return app->ActiveScene() == p_scene; }, p_seconds);
  }
  void Frames(int p_count) {
    for (int i = 0; i < p_count; ++i) app->Frame();
  }
  bool Click(const std::string& p_object) {
    std::string error;
    const bool clicked = app->Click(p_object, error);
    EXPECT_TRUE(clicked) << error;
    return clicked;
  }
  static void Push(SDL_Event p_event) { ASSERT_EQ(SDL_PushEvent(&p_event), 1) << SDL_GetError(); }
  static void Key(SDL_Keycode p_key) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.keysym.sym = p_key;
      Push(event);
    }
  }
  // The keys of p_digits, all queued before the next frame, as a fast typist's arrive; the
  // numeric keypad's keys when p_keypad.
  static void Type(const std::string& p_digits, bool p_keypad) {
    for (const char digit : p_digits) {
      const auto main = static_cast<SDL_Keycode>(static_cast<unsigned char>(digit));
      const SDL_Keycode pad = digit == '0' ? SDLK_KP_0 : static_cast<SDL_Keycode>(SDLK_KP_1 + (digit - '1'));
      Key(p_keypad ? pad : main);
    }
  }
  static void Focus(bool p_gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = p_gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
  }
  const ConsoleSim::PhoneReport* Phone() {
    report = console->Report();
    return report.phones.empty() ? nullptr : &report.phones.front();
  }
  // Through the tutorials of a first start to the console selection, then to the PIN screen.
  void OpenThePinScreen() {
    ASSERT_TRUE(Until([&] {
      const std::string scene = app->ActiveScene();
      return scene == ScenesController::TutorialScene || scene == ScenesController::ConsoleSelectionScene;
    }));
    if (app->ActiveScene() == ScenesController::TutorialScene) {
      ASSERT_TRUE(Click("CloseButton"));
      ASSERT_TRUE(InScene(ScenesController::ConsoleSelectionScene));
    }
    Frames(20);  // the screen's entrance
    ASSERT_TRUE(Click("XB1Button"));
    ASSERT_TRUE(InScene(ScenesController::PinScene));
    EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), ::Console::XB1);
    Frames(20);
  }
  PinController* Pin() { return Engine::Object::FindObjectOfType<PinController>(); }
  // The digits the PIN screen holds, as its boxes show them.
  std::string Typed() {
    PinController* pin = Pin();
    return pin && pin->pinText ? pin->pinText->text() : std::string("(no PIN screen)");
  }

  Testing::TempDir dir;
  PairingService::Service service;
  std::unique_ptr<Cli::AppSession> app;
  std::unique_ptr<ConsoleSim::ConsoleSimulator> console;
  ConsoleSim::ConsoleReport report;
};

TEST_F(AppWindow, ClicksAndTypedDigitsReachTheRightKeysAndPair) {
  OpenThePinScreen();
  const std::string pin = *console->Pin();
  ASSERT_NE(Pin(), nullptr);
  // A click, then the keyboard: a wrong digit, erased with Backspace, then the right ones.
  ASSERT_TRUE(Click(std::string("Key") + pin[0]));
  EXPECT_EQ(Typed(), pin.substr(0, 1));
  Key(pin[1] == '9' ? SDLK_0 : static_cast<SDL_Keycode>(pin[1] + 1));
  Frames(2);
  EXPECT_EQ(Typed().size(), 2u);
  Key(SDLK_BACKSPACE);
  Frames(2);
  EXPECT_EQ(Typed(), pin.substr(0, 1));
  Key(static_cast<SDL_Keycode>(pin[1]));
  Frames(2);
  EXPECT_EQ(Typed(), pin.substr(0, 2));
  // A press on the keypad's empty place is no key.
  std::string error;
  EXPECT_FALSE(app->Click("Blank", error)) << "the empty place took a press";
  ASSERT_TRUE(Click(std::string("Key") + pin[2]));
  ASSERT_TRUE(Click(std::string("Key") + pin[3]));
  ASSERT_TRUE(InScene(ScenesController::InGameScene, 20)) << app->ActiveScene();
  ASSERT_TRUE(Until([&] { return Phone() && Phone()->micOnSentAt.has_value(); }));
  EXPECT_TRUE(Phone()->sealed);

  // Closing the window ends the frames; the app then tells the game goodbye.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(app->Frame());
  EXPECT_FALSE(Phone()->disconnectedAt.has_value());
  app->Disconnect();
  // The console runs in the same frames: a few more, without the window, for it to notice.
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end && !Phone()->disconnectedAt.has_value()) {
    app->runtime().Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Phone()->disconnectedAt.has_value());
}

// Fault pinned: the keypad scanned 0-9 once per frame, so digits typed between two frames came
// out in digit order (8 7 6 typed, 6 7 8 entered), and the numeric keypad typed nothing.
TEST_F(AppWindow, DigitsTypedFasterThanTheFramesKeepTheirOrderOnBothKeypads) {
  OpenThePinScreen();
  ASSERT_NE(Pin(), nullptr);
  Type("876", false);
  Frames(2);
  EXPECT_EQ(Typed(), "876");
  for (int i = 0; i < 3; ++i) Key(SDLK_BACKSPACE);
  Frames(2);
  ASSERT_EQ(Typed(), "");
  Type("9", true);
  Type("10", true);
  Frames(2);
  EXPECT_EQ(Typed(), "910");
}

TEST_F(AppWindow, TheWindowsFocusPausesTheSingerAndTheSliderDisconnectsOnlyAtItsEnd) {
  OpenThePinScreen();
  for (const char digit : *console->Pin()) ASSERT_TRUE(Click(std::string("Key") + digit));
  ASSERT_TRUE(InScene(ScenesController::InGameScene, 20)) << app->ActiveScene();
  ASSERT_TRUE(Until([] { return InGameController::IsRecording(); }));
  Frames(30);
  // While the singer is assigned and recording the screen never sleeps: no screen saver.
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);

  // The window loses the focus: the app hears it, and the game hears PAUSE; then RESUME.
  Focus(false);
  ASSERT_TRUE(Until([&] { return Phone() && Phone()->pauses == 1; }, 5));
  EXPECT_FALSE(Engine::Application::isFocused());
  Focus(true);
  ASSERT_TRUE(Until([&] { return Phone() && Phone()->resumes == 1; }, 5));
  EXPECT_TRUE(Engine::Application::isFocused());
  EXPECT_EQ(Phone()->pauses, 1);

  // The slider: a short drag moves it, and it springs back on release; the link stays.
  const auto track = app->ScreenRectOf("Disconnect");
  const auto knob = app->ScreenRectOf("Handle");
  ASSERT_TRUE(track && knob);
  const Engine::Vector2 start{knob->x + knob->width / 2, knob->y + knob->height / 2};
  auto* slider = Engine::GameObject::Find("Disconnect")->GetComponent<Engine::Slider>();
  ASSERT_NE(slider, nullptr);
  app->Drag(start, {track->x + track->width * 0.4f, start.y});
  EXPECT_GT(slider->value(), 0.1f);
  Until([&] { return slider->value() == 0.0f; }, 5);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(app->ActiveScene(), ScenesController::InGameScene);
  EXPECT_FALSE(Phone()->disconnectedAt.has_value());

  // All the way: the app disconnects and goes back to the screen it came from.
  app->Drag(start, {track->x + track->width, start.y});
  ASSERT_TRUE(InScene(ScenesController::PinScene, 10)) << app->ActiveScene();
  EXPECT_TRUE(Until([&] { return Phone() && Phone()->disconnectedAt.has_value(); }, 5));
  // Off the in-game screen the system's sleep rule is back, and with it the screen saver.
  Frames(2);
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
}

// The PIN screen opened as the first scene, for an XB1 phone.
class AppWindowFromThePinScreen : public AppWindow {
 protected:
  void Adjust(Cli::AppOptions& p_options) override {
    p_options.scene = ScenesController::PinScene;
    p_options.console = "XB1";
  }
};

// Fault pinned: `run --scene PinScene --console XB1` could not pair ("the pairing starts no
// link"): the console was shown as picked, but the link's client for it was never chosen.
TEST_F(AppWindowFromThePinScreen, PairsAndReachesTheInGameScreen) {
  ASSERT_TRUE(InScene(ScenesController::PinScene));
  Frames(20);
  ASSERT_NE(Pin(), nullptr);
  Type(*console->Pin(), false);
  ASSERT_TRUE(InScene(ScenesController::InGameScene, 20)) << app->ActiveScene();
  EXPECT_TRUE(Until([&] { return Phone() && Phone()->sealed; }));
}

}  // namespace
