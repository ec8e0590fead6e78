// Regression: when the link dropped mid-song the in-game screen returned to the screen that
// opened it without a word of why, though the phone had seen the console's port close. The PIN
// screen now says so under its boxes and the console selection in its information line; the
// user's own disconnect says nothing there.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/ScenesController.h"
#include "platform/engine/GameObject.h"
#include "platform/localization/Localize.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/SplashScene.h"
#include "screens/InGameController.h"
#include "tests/screens/ScreenFixture.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/udp-relay/UdpRelay.h"
#include "transport/LiteNetEntityConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

// The phone reaches the console through a relay of its own; closing the relay closes the port
// the phone sends to, as a game that quits without a word does (the machine answers "port
// unreachable").
struct Route {
  std::unique_ptr<UdpRelay::Relay> relay;

  bool Open(int p_consolePort) {
    UdpRelay::RelayOptions options;
    options.targetPort = p_consolePort;
    relay = std::make_unique<UdpRelay::Relay>(options);
    if (!relay->Start()) return false;
    Scenes::ConsoleLinkConfig()->Port = relay->Port();
    return true;
  }
  void Close() { relay.reset(); }
};

// Frames (and relay polls) until p_done holds or p_wallSeconds of wall time have passed: the
// link's clocks run on the wall clock.
bool FramesUntil(Testing::ScreenFixture& p_app, Route& p_route, const std::function<bool()>& p_done,
                 double p_wallSeconds = 10) {
  const auto end = Clock::now() + std::chrono::duration<double>(p_wallSeconds);
  while (Clock::now() < end) {
    if (p_route.relay) p_route.relay->Poll();
    p_app.Frame();
    if (p_route.relay) p_route.relay->Poll();
    if (p_done()) return true;
  }
  return p_done();
}

// The term a localized text under p_path shows; empty when there is none.
std::string TermOf(const std::string& p_path) {
  const auto* text = Engine::GameObject::Find(p_path);
  const auto* localized = text ? text->GetComponent<Localization::Localize>() : nullptr;
  return localized ? localized->Term() : std::string("(no text)");
}

// What the PIN screen shows under its boxes; empty while the line is hidden.
std::string PinErrorShown() {
  const auto* group = Engine::GameObject::Find("ErrorGroup");
  const auto* shown = group ? group->GetComponent<Engine::CanvasGroup>() : nullptr;
  return shown && shown->alpha() > 0 ? TermOf("ErrorText") : std::string();
}

bool Singing(Testing::ScreenFixture& p_app, Route& p_route) {
  return FramesUntil(p_app, p_route, [&] {
    const auto* samples = p_app.console()->Samples(1);
    return InGameController::IsAssign() && InGameController::IsRecording() && samples && samples->size() >= 9600;
  });
}

TEST(LinkDropReason, TheScreenThatOpenedTheGameSaysWhyTheLinkDroppedAndNothingAfterTheUsersOwnLeave) {
  Testing::ScreenFixture app(Testing::StartedBefore(ConsoleSim::Platform::XB1));
  ASSERT_NE(Scenes::ConsoleLinkConfig(), nullptr);
  const int consolePort = app.console()->Port();
  Route route;
  ASSERT_TRUE(route.Open(consolePort));
  auto on = [&](const std::string& p_scene) {
    return FramesUntil(app, route, [&] { return app.ActiveScene() == p_scene; });
  };

  // PIN -> the game; its port closes mid-song: back on the PIN screen, which says why.
  app.SkipSplash();
  ASSERT_TRUE(on(ScenesController::ConsoleSelectionScene));
  ASSERT_TRUE(app.Click("XB1Button"));
  ASSERT_TRUE(on(ScenesController::PinScene));
  const std::string pin = app.Pin();
  ASSERT_EQ(pin.size(), 4u);
  for (const char digit : pin) ASSERT_TRUE(app.Click(std::string("Key") + digit));
  ASSERT_TRUE(on(ScenesController::InGameScene));
  ASSERT_TRUE(Singing(app, route));
  route.Close();
  ASSERT_TRUE(on(ScenesController::PinScene)) << "still on " << app.ActiveScene();
  app.Seconds(0.3);
  EXPECT_EQ(PinErrorShown(), "LINKDOWN_PORT_CLOSED");

  // The stored pairing reconnects from the console selection; the port closes again: the
  // console selection's information line says why.
  ASSERT_TRUE(app.Click("ExitButton"));
  ASSERT_TRUE(on(ScenesController::ConsoleSelectionScene));
  const std::string idleInfo = TermOf("InfoText");
  ASSERT_TRUE(route.Open(consolePort));
  ASSERT_TRUE(app.Click("XB1Button"));
  ASSERT_TRUE(on(ScenesController::InGameScene));
  ASSERT_EQ(ScenesController::PreviousScene(), ScenesController::ConsoleSelectionScene);
  ASSERT_TRUE(Singing(app, route));
  route.Close();
  ASSERT_TRUE(on(ScenesController::ConsoleSelectionScene)) << "still on " << app.ActiveScene();
  app.Seconds(0.3);
  EXPECT_EQ(TermOf("InfoText"), "LINKDOWN_PORT_CLOSED");

  // The user leaves the game (back key held): the line keeps its own words.
  ASSERT_TRUE(route.Open(consolePort));
  ASSERT_TRUE(app.Click("XB1Button"));
  ASSERT_TRUE(on(ScenesController::InGameScene));
  ASSERT_TRUE(Singing(app, route));
  app.HoldKey(Engine::KeyCode::Escape, 0.3);
  ASSERT_TRUE(on(ScenesController::ConsoleSelectionScene));
  app.Seconds(0.3);
  EXPECT_EQ(TermOf("InfoText"), idleInfo);
}

// A PS4's stored pairing reconnects from the game selection; its drop is told in that screen's
// information line.
TEST(LinkDropReason, TheGameSelectionSaysWhyItsReconnectedLinkDropped) {
  Testing::ScreenFixture app(Testing::StartedBefore(ConsoleSim::Platform::PS4));
  ASSERT_NE(Scenes::ConsoleLinkConfig(), nullptr);
  const int consolePort = app.console()->Port();
  Route route;
  ASSERT_TRUE(route.Open(consolePort));
  auto on = [&](const std::string& p_scene) {
    return FramesUntil(app, route, [&] { return app.ActiveScene() == p_scene; });
  };
  app.SkipSplash();
  ASSERT_TRUE(on(ScenesController::ConsoleSelectionScene));
  ASSERT_TRUE(app.Click("PS4Button"));
  ASSERT_TRUE(on(ScenesController::GameSelectionScene));
  ASSERT_TRUE(app.Click("NewerButton"));
  ASSERT_TRUE(on(ScenesController::PinScene));
  const std::string pin = app.Pin();
  ASSERT_EQ(pin.size(), 4u);
  for (const char digit : pin) ASSERT_TRUE(app.Click(std::string("Key") + digit));
  ASSERT_TRUE(on(ScenesController::InGameScene));
  ASSERT_TRUE(Singing(app, route));
  // The user leaves: the PIN screen shows nothing under its boxes.
  app.HoldKey(Engine::KeyCode::Escape, 0.3);
  ASSERT_TRUE(on(ScenesController::PinScene));
  app.Seconds(0.3);
  EXPECT_EQ(PinErrorShown(), "");

  ASSERT_TRUE(app.Click("ExitButton"));
  ASSERT_TRUE(on(ScenesController::GameSelectionScene));
  ASSERT_TRUE(app.Click("NewerButton"));
  ASSERT_TRUE(on(ScenesController::InGameScene));
  ASSERT_EQ(ScenesController::PreviousScene(), ScenesController::GameSelectionScene);
  ASSERT_TRUE(Singing(app, route));
  route.Close();
  ASSERT_TRUE(on(ScenesController::GameSelectionScene)) << "still on " << app.ActiveScene();
  app.Seconds(0.3);
  EXPECT_EQ(TermOf("InfoText"), "LINKDOWN_PORT_CLOSED");
}

}  // namespace
