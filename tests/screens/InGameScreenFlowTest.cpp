// The in-game screen inside the whole app: from "SplashScene", the XB1 card and the console's PIN
// typed on the keypad open it; it shows what the game assigns, records on the game's MIC_ON,
// tells the game to pause and resume with the app's focus, and its slider disconnects.
#include <gtest/gtest.h>

#include "app/ScenesController.h"
#include "platform/engine/Application.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "screens/InGameController.h"
#include "tests/screens/ScreenFixture.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace {

ConsoleSim::PhoneReport Heard(ConsoleSim::ConsoleSimulator& p_console) {
  const auto report = p_console.Report();
  return report.phones.empty() ? ConsoleSim::PhoneReport{} : report.phones.front();
}

TEST(InGameFlow, ThePinPairingOpensTheScreenThatFollowsTheGameAndItsSliderDisconnects) {
  Testing::ScreenFixture app(Testing::StartedBefore(ConsoleSim::Platform::XB1));
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
  ASSERT_TRUE(app.Click("XB1Button"));
  ASSERT_TRUE(app.WaitForScene(ScenesController::PinScene));
  const std::string pin = app.Pin();
  ASSERT_EQ(pin.size(), 4u);
  for (const char digit : pin) ASSERT_TRUE(app.Click(std::string("Key") + digit));
  ASSERT_TRUE(app.WaitForScene(ScenesController::InGameScene));
  InGameController* screen = InGameController::Instance();
  ASSERT_NE(screen, nullptr);
  ConsoleSim::ConsoleSimulator& console = *app.console();

  // The console's ASSIGN, then its MIC_ON: the label in the seat's colour, the microphone on.
  ASSERT_TRUE(app.Until([&] { return screen->microUI.PlayerName() == "Player 1"; }));
  EXPECT_TRUE(screen->microUI.IsAssigned());
  const auto look = Heard(console).look.color;
  EXPECT_EQ(screen->microUI.PlayerColor(), (Engine::Color{look.r, look.g, look.b, look.a}));
  ASSERT_TRUE(app.Until([&] { return screen->microUI.IsMicroOn() && Heard(console).samples > 4800; }));

  // The app loses the focus and gets it back: one PAUSE, then one RESUME.
  Engine::Application::ReportFocus(false);
  ASSERT_TRUE(app.Until([&] { return Heard(console).pauses == 1; }, 3));
  Engine::Application::ReportFocus(true);
  ASSERT_TRUE(app.Until([&] { return Heard(console).resumes == 1; }, 3));
  app.Seconds(0.5);
  EXPECT_EQ(Heard(console).pauses, 1);
  EXPECT_EQ(Heard(console).resumes, 1);

  // Slid all the way: the link is closed and the PIN screen, which opened this one, is back.
  Engine::GameObject* control = app.Find("Disconnect");
  ASSERT_NE(control, nullptr);
  app.Layout();
  const Engine::Vector2 handle = app.CentreOf(*control->GetComponent<Engine::Slider>()->handleRect()->gameObject());
  const Engine::Vector2 end = app.CentreOf(*control) + (app.CentreOf(*control) - handle);
  app.Drag(handle, end);
  ASSERT_TRUE(app.WaitForScene(ScenesController::PinScene));
  EXPECT_TRUE(app.Until([&] { return console.ConnectedPhones() == 0; }, 3));
  EXPECT_EQ(InGameController::PlayerNum(), "");
}

}  // namespace
