// The link dies on the way, not at either end: a relay between the phone and the console stops
// forwarding while the phone sings. The phone's link times out, the in-game screen clears the
// assignment and the app goes back to the screen that opened it, where the user can pair again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/ScenesController.h"
#include "scenes/SplashScene.h"
#include "screens/InGameController.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/udp-relay/UdpRelay.h"
#include "transport/LiteNetEntityConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames (and relay polls) until p_done holds or p_wallSeconds of wall time have passed: the
// link's time-out runs on the wall clock.
bool FramesUntil(Testing::ScreenFixture& p_app, UdpRelay::Relay& p_relay, const std::function<bool()>& p_done,
                 double p_wallSeconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(p_wallSeconds);
  while (Clock::now() < end) {
    p_relay.Poll();
    p_app.Frame();
    p_relay.Poll();
    if (p_done()) return true;
  }
  return p_done();
}

TEST(RelaySilence, TheAppReturnsToThePinScreenWhenTheRelayGoesSilentWhileSinging) {
  Testing::ScreenFixture app(Testing::StartedBefore(ConsoleSim::Platform::XB1));
  UdpRelay::RelayOptions relayOptions;
  relayOptions.targetPort = app.console()->Port();
  UdpRelay::Relay relay(relayOptions);
  std::string error;
  ASSERT_TRUE(Testing::Succeeded(relay.Start()));
  // The phone reaches the console only through the relay.
  ASSERT_NE(Scenes::ConsoleLinkConfig(), nullptr);
  Scenes::ConsoleLinkConfig()->Port = relay.Port();

  app.SkipSplash();
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
  ASSERT_TRUE(app.Click("XB1Button"));
  ASSERT_TRUE(app.WaitForScene(ScenesController::PinScene));
  const std::string pin = app.Pin();
  ASSERT_EQ(pin.size(), 4u);
  for (const char digit : pin) ASSERT_TRUE(app.Click(std::string("Key") + digit));
  ASSERT_TRUE(FramesUntil(
      app, relay, [&] { return app.ActiveScene() == ScenesController::InGameScene; }, 8));
  ASSERT_TRUE(FramesUntil(
      app, relay,
      [&] {
        const auto* samples = app.console()->Samples(1);
        return InGameController::IsAssign() && InGameController::IsRecording() && samples && samples->size() > 24000;
      },
      8))
      << "the phone never sang through the relay";
  EXPECT_EQ(relay.Phones(), 1u);

  relay.Silent(true);
  const auto silentAt = Clock::now();
  ASSERT_TRUE(FramesUntil(
      app, relay, [&] { return app.ActiveScene() == ScenesController::PinScene; }, 12))
      << "still on " << app.ActiveScene();
  // Not before the link's time-out: the screen follows the link, not a guess.
  EXPECT_GE(Clock::now() - silentAt, std::chrono::seconds(4));
  EXPECT_FALSE(InGameController::IsAssign());
  EXPECT_FALSE(InGameController::IsRecording());
  EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::InGameScene);
  // The PIN screen works again: its keypad takes presses.
  EXPECT_TRUE(app.Click("Key1"));
}

}  // namespace
