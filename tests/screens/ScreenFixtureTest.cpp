// The fixture itself: a press goes through the event system to the button drawn under the
// pointer (a covered button cannot be pressed), keys reach the input layer, and the console and
// pairing service on loopback answer with a real pairing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "pairing/ConnectorComponent.h"
#include "pairing/Responses.h"
#include "platform/engine/Input.h"
#include "scenes/UiBuilders.h"
#include "tests/screens/ScreenFixture.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace {

using namespace Scenes;
using Testing::ScreenFixture;

// An app past its tutorials with no console simulator, for the tests that need only the pointer or
// the keys.
Testing::ScreenFixtureOptions Quiet() {
  Testing::ScreenFixtureOptions options = Testing::StartedBefore();
  options.console = false;
  return options;
}

TEST(ScreenFixture, AClickReachesTheButtonThroughThePointerEvents) {
  ScreenFixture app(Quiet());
  Ui::ScreenParts screen = Ui::Screen("Probe", 10);
  int clicks = 0;
  Engine::Button* button = Ui::PrimaryButton(screen.content, "GoButton", "SPLASH_OK");
  button->onClick().AddListener([&] { ++clicks; });
  // The path narrows the search to this button, and the bare name further down finds the same one.
  // Click steps a frame after each pointer event, so the count can be checked as soon as it
  // returns.
  ASSERT_TRUE(app.Click("Probe/Viewport/Content/GoButton"));
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(app.Click("GoButton"));
  EXPECT_EQ(clicks, 2);
  // Not interactable: the press lands but the button does nothing.
  button->interactable(false);
  app.Frame();
  app.Click("GoButton");
  EXPECT_EQ(clicks, 2);
}

TEST(ScreenFixture, ACoveredOrMissingButtonCannotBeClicked) {
  ScreenFixture app(Quiet());
  Ui::ScreenParts screen = Ui::Screen("Probe", 10);
  int clicks = 0;
  Ui::PrimaryButton(screen.content, "GoButton", "SPLASH_OK")->onClick().AddListener([&] { ++clicks; });
  Ui::Popup(screen.root, "Popup", Theme::kIconWifi, "ERROR_NO_GAME_TITLE", "ERROR_NO_GAME_CONTENT", "SPLASH_OK");
  // Click reports its refusal as a test failure, and the macro captures it: the line passes only
  // when exactly one non-fatal failure containing this text is raised.
  EXPECT_NONFATAL_FAILURE(app.Click("GoButton"), "GoButton is covered by Probe/Popup");
  EXPECT_EQ(clicks, 0);
  EXPECT_NONFATAL_FAILURE(app.Click("NoSuchButton"), "nothing named NoSuchButton is on screen");
}

TEST(ScreenFixture, KeysArePressedForOneFrameOrHeld) {
  ScreenFixture app(Quiet());
  // Counts from inside the frame loop, in Update, so the numbers are what a screen's own code
  // would see: downs counts the frames in which the key went down, heldFrames those in which it
  // was down.
  struct Probe : Engine::Behaviour {
    int downs = 0;
    int heldFrames = 0;
    void Update() override {
      downs += Engine::Input::GetKeyDown(Engine::KeyCode::Escape) ? 1 : 0;
      heldFrames += Engine::Input::GetKey(Engine::KeyCode::Escape) ? 1 : 0;
    }
  };
  auto* probe = Engine::GameObject::Create("Probe")->AddComponent<Probe>();
  app.Frame();
  app.PressKey(Engine::KeyCode::Escape);
  EXPECT_EQ(probe->downs, 1);
  EXPECT_EQ(probe->heldFrames, 1);
  app.HoldKey(Engine::KeyCode::Escape, 0.5);
  EXPECT_EQ(probe->downs, 2);
  // Half a second at 60 frames a second is 30 frames, and PressKey has already added one, so the
  // bound leaves a frame of slack for rounding. The hold adds just one more down, from 1 to 2.
  EXPECT_GE(probe->heldFrames, 30);
}

TEST(ScreenFixture, TheConsolesPinGivesAPairingThroughTheAppsOwnPairingClient) {
  ScreenFixture app(Testing::StartedBefore(ConsoleSim::Platform::PS4));
  const std::string pin = app.Pin();
  ASSERT_EQ(pin.size(), 4u) << app.console()->FailureReason();
  std::optional<Haldor::Companion::CompanionConnectResponse> pairing;
  bool answered = false;
  ::Connector::Instance()->AppConnector()->SendCode(
      pin, [&](Haldor::Companion::CompanionErrors p_error,
               const std::optional<Haldor::Companion::CompanionConnectResponse>& p_response) {
        // Set on an error too, while pairing then stays empty: a refusal ends the wait at once and
        // fails the check on pairing instead of running out the 10 seconds.
        answered = true;
        if (p_error == Haldor::Companion::CompanionErrors::NoError) pairing = p_response;
      });
  ASSERT_TRUE(app.Until([&] { return answered; }, 10));
  ASSERT_TRUE(pairing && pairing->Result);
  EXPECT_EQ(pairing->Result->platform, "PS4");
  EXPECT_EQ(pairing->Result->gameLocalIp, "127.0.0.1");
}

}  // namespace
