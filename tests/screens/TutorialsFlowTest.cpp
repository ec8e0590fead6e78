// The tutorials reached as a person reaches them in the whole app: on the first start from the
// splash, and from the help button of each screen that has one; closing them (button or back
// key) leads back to where the user came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScenesController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "screens/ConsoleSelectionController.h"
#include "tests/screens/ScreenFixture.h"

namespace {

// Object names under the carousel, in the order of the pages. These are the first three of
// kWelcome, which the help button of the console selection shows in full.
const std::vector<std::string> kFirstStart = {"WelcomePage", "WifiPage", "PinPage"};
const std::vector<std::string> kWelcome = {"WelcomePage",       "WifiPage",      "PinPage",   "NotFoundPage",
                                           "CompatibilityPage", "ReconnectPage", "NewAppPage"};
const std::vector<std::string> kEdition = {"EditionPage", "CompatibilityPage", "PinPage", "WifiPage"};
const std::vector<std::string> kPin = {"PinPage", "WifiPage", "NotFoundPage", "ReconnectPage", "CompatibilityPage"};
const std::vector<std::string> kSteam = {"SteamPage", "WifiPage", "SteamNotFoundPage"};

// Returns an empty list when the carousel is not there, so a screen that failed to open shows as a
// mismatch in the names and not as a crash.
std::vector<std::string> Pages(const Testing::ScreenFixture& p_app) {
  std::vector<std::string> names;
  if (Engine::GameObject* pages = p_app.Find("Carousel/Pages")) {
    for (const Engine::Transform* page : pages->transform()->Children()) names.push_back(page->gameObject()->name());
  }
  return names;
}

TEST(TutorialsFlow, TheFirstStartOpensTheWelcomePagesAndClosingOpensTheConsoleSelection) {
  Testing::ScreenFixtureOptions options;
  // Starts the app with no console remembered, which is what makes it go from the splash to the
  // tutorials instead of the console selection.
  options.console = false;
  Testing::ScreenFixture app(std::move(options));
  ASSERT_TRUE(app.WaitForScene(ScenesController::TutorialScene));
  EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::SplashScene);
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), Console::None);
  EXPECT_EQ(Pages(app), kFirstStart);
  ASSERT_TRUE(app.Click("CloseButton"));
  EXPECT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
}

TEST(TutorialsFlow, SkipOnTheFirstStartOpensTheConsoleSelectionWhoseHelpHasEveryPage) {
  Testing::ScreenFixtureOptions options;
  options.console = false;
  Testing::ScreenFixture app(std::move(options));
  ASSERT_TRUE(app.WaitForScene(ScenesController::TutorialScene));
  app.Seconds(0.5);
  ASSERT_TRUE(app.Click("SkipButton"));
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
  app.Seconds(0.5);
  ASSERT_TRUE(app.Click("HelpButton"));
  ASSERT_TRUE(app.WaitForScene(ScenesController::TutorialScene));
  app.Seconds(0.5);
  EXPECT_EQ(Pages(app), kWelcome);
  // A help visit comes from a screen the user already knows, so it has the close button but no
  // skip.
  EXPECT_EQ(app.Find("SkipButton"), nullptr);
}

struct HelpCase {
  const char* name;
  // Empty when the help button is on the console selection itself. PS4 and Switch stop at the game
  // selection, so reaching the PIN screen with Switch takes a second button, while XB1 and PS5
  // lead there directly.
  std::vector<std::string> path;  // buttons from the console selection to the screen with help
  std::string screen;
  std::vector<std::string> pages;
  bool backKey;
};

TEST(TutorialsFlow, EachHelpButtonOpensItsPagesAndClosingReturnsThere) {
  const HelpCase cases[] = {
      {"console selection", {}, ScenesController::ConsoleSelectionScene, kWelcome, false},
      {"console selection, back key", {}, ScenesController::ConsoleSelectionScene, kWelcome, true},
      {"game selection (PS4)", {"PS4Button"}, ScenesController::GameSelectionScene, kEdition, false},
      {"game selection (Switch), back key", {"SwitchButton"}, ScenesController::GameSelectionScene, kEdition, true},
      {"PIN (Xbox One)", {"XB1Button"}, ScenesController::PinScene, kPin, false},
      {"PIN (PS5), back key", {"PS5Button"}, ScenesController::PinScene, kPin, true},
      {"PIN (Switch, newer games)", {"SwitchButton", "NewerButton"}, ScenesController::PinScene, kPin, false},
      {"connection (Steam)", {"SteamButton"}, ScenesController::ConnectionScene, kSteam, false},
  };
  for (const HelpCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Options of an app that has been started before, so it opens on the console selection, where
    // each path begins, and not on the first-start pages.
    Testing::ScreenFixture app(Testing::StartedBefore());
    ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
    app.SkipSplash();
    for (const std::string& button : test.path) {
      ASSERT_TRUE(app.Click(button));
      app.Seconds(0.5);
    }
    ASSERT_TRUE(app.WaitForScene(test.screen));
    app.Seconds(0.5);
    // Noted before the help opens and compared while the tutorials are shown: looking at help must
    // not change the console the user picked.
    const Console console = ConsoleSelectionController::SelectedConsole();
    ASSERT_TRUE(app.Click("HelpButton"));
    ASSERT_TRUE(app.WaitForScene(ScenesController::TutorialScene));
    app.Seconds(0.5);
    EXPECT_EQ(Pages(app), test.pages);
    EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), console);
    if (test.backKey) {
      app.PressKey(Engine::KeyCode::Escape);
    } else {
      ASSERT_TRUE(app.Click("CloseButton"));
    }
    EXPECT_TRUE(app.WaitForScene(test.screen));
    // Arriving at the expected screen would not be enough, since the path had passed through it
    // already. The previous scene proves that the user came back from the tutorials.
    EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::TutorialScene);
  }
}

}  // namespace
