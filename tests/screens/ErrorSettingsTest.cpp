// "Open settings" on the popups whose fix is a setting (Wi-Fi off, the microphone), through the
// real app and the real settings opener, pointed at a stand-in settings program on PATH that
// records what it was started with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/ScenesController.h"
#include "platform/engine/SettingsOpener.h"
#include "screens/ErrorManager.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/FakeProgram.h"

namespace {

using Haldor::Error::ErrorManager;
using Haldor::Error::ErrorType;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct PopupCase {
  const char* name;
  ErrorType type;
  const char* popup;  // the popup's object
  bool offersSettings;
  std::vector<std::string> panelArguments;  // what GNOME's settings program is started with
};
void PrintTo(const PopupCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

Testing::ScreenFixtureOptions WithSystemSettings() {
  Testing::ScreenFixtureOptions options = Testing::StartedBefore();
  options.console = false;
  options.settingsOpener = Engine::SystemSettingsOpener();
  return options;
}

std::string Card(const PopupCase& p_case) { return std::string(p_case.popup) + "/Window/Frame/Card/"; }

class OpenSettings : public ::testing::TestWithParam<PopupCase> {
 protected:
  // Opens the case's popup over the console selection.
  bool Raise() {
    app.SkipSplash();
    if (!app.WaitForScene(ScenesController::ConsoleSelectionScene)) return false;
    if (ErrorManager::Instance()->ThrowError(GetParam().type) == nullptr) return false;
    app.Seconds(0.3);
    return app.Find(Card(GetParam()) + "OkButton") != nullptr;
  }
  bool Open() const {
    const auto* current = ErrorManager::Instance()->CurrentError();
    return current != nullptr && current->IsOpen();
  }

  Testing::FakeProgram settings{"gnome-control-center", "GNOME"};
  Testing::ScreenFixture app{WithSystemSettings()};
};

TEST_P(OpenSettings, TheButtonOpensThePopupsPanelAndClosesIt) {
  const PopupCase& given = GetParam();
  ASSERT_TRUE(Raise());
  const std::string button = Card(given) + "SettingsButton";
  if (!given.offersSettings) {
    EXPECT_EQ(app.Find(button), nullptr) << "a popup whose fix is no setting offers none";
    return;
  }
  ASSERT_NE(app.Find(button), nullptr);
  EXPECT_THAT(Testing::CheckScreen(app.Render(std::string("error-settings-") + given.name + ".png")), IsEmpty());
  ASSERT_TRUE(app.Click(button));
  if (given.panelArguments == std::vector<std::string>{"wifi"}) {
    // GNOME's Wi-Fi panel where the machine has a wireless interface, its network panel otherwise.
    EXPECT_THAT(settings.Arguments(), ::testing::Optional(ElementsAre(AnyOf("wifi", "network"))));
  } else {
    EXPECT_THAT(settings.Arguments(), ::testing::Optional(given.panelArguments));
  }
  app.Seconds(0.3);
  EXPECT_FALSE(Open()) << "the user went to fix it: the popup closed";
  EXPECT_EQ(app.Find(Card(given) + "OkButton"), nullptr);
}

TEST_P(OpenSettings, OkStillClosesThePopupAndOpensNothing) {
  const PopupCase& given = GetParam();
  ASSERT_TRUE(Raise());
  ASSERT_TRUE(app.Click(Card(given) + "OkButton"));
  app.Seconds(0.3);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(settings.Ran());
}

INSTANTIATE_TEST_SUITE_P(
    Popups, OpenSettings,
    ::testing::Values(PopupCase{"WifiOff", ErrorType::WifiOff, "ErrorPopup_WifiOff", true, {"wifi"}},
                      PopupCase{"Microphone",
                                ErrorType::NoMicrophoneAuthorization,
                                "ErrorPopup_NoMicrophoneAuthorization",
                                true,
                                {"sound"}},
                      PopupCase{"NoGame", ErrorType::NoGame, "ErrorPopup_NoGame", false, {}}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

// A desktop with no standard settings program: the popup keeps OK only, which still closes it.
TEST(OpenSettingsElsewhere, WithoutASettingsProgramThePopupOffersOnlyOk) {
  Testing::FakeProgram settings("gnome-control-center", "XFCE");
  Testing::ScreenFixture app(WithSystemSettings());
  app.SkipSplash();
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
  app.runtime().reachability = Engine::NetworkReachability::NotReachable;
  constexpr const char* kCard = "ErrorPopup_WifiOff/Window/Frame/Card/";
  ASSERT_TRUE(app.Until([&] { return app.Find(std::string(kCard) + "OkButton") != nullptr; }, 2));
  app.Seconds(0.3);
  EXPECT_EQ(app.Find(std::string(kCard) + "SettingsButton"), nullptr);
  EXPECT_THAT(Testing::CheckScreen(app.Render("error-settings-none.png")), IsEmpty());
  ASSERT_TRUE(app.Click(std::string(kCard) + "OkButton"));
  app.Seconds(0.3);
  EXPECT_EQ(app.Find(std::string(kCard) + "OkButton"), nullptr);
  EXPECT_FALSE(settings.Ran());
}

}  // namespace
