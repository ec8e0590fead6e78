// The system's settings: which program a desktop session opens them with, that it is started
// with fixed arguments and no shell, and that a session without a standard one offers nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsOpener.h"
#include "tests/support/FakeProgram.h"
#include "tests/support/TestRuntime.h"

#if defined(__linux__) && !defined(__ANDROID__)
namespace {

using Engine::SettingsPanel;
using ::testing::AnyOf;
using ::testing::ElementsAre;

struct SessionCase {
  const char* name;
  std::optional<std::string> desktop;
  std::vector<std::string> installed;  // the settings programs found on PATH
  SettingsPanel panel;
  // The program and its arguments; no program when the session has no standard one.
  std::string program;
  std::vector<std::string> arguments;
};
void PrintTo(const SessionCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class SettingsSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SettingsSession, OpensTheSessionsOwnSettingsProgramOrNone) {
  const SessionCase& session = GetParam();
  // Each program on PATH is a stand-in; PATH then holds them only, so a real one on this
  // machine cannot answer instead.
  std::vector<std::unique_ptr<Testing::FakeProgram>> programs;
  std::string path;
  for (const std::string& name : session.installed) {
    programs.push_back(std::make_unique<Testing::FakeProgram>(name, session.desktop));
    path += (path.empty() ? "" : ":") + programs.back()->folder().string();
  }
  Testing::TempDir empty;
  Testing::EnvGuard env;
  env.Set("PATH", path.empty() ? empty.path().string() : path);
  env.Set("XDG_CURRENT_DESKTOP", session.desktop);

  const std::optional<Engine::SettingsCommand> command = Engine::SystemSettingsCommand(session.panel);
  if (session.program.empty()) {
    EXPECT_EQ(command, std::nullopt);
    Engine::LogCapture capture;
    EXPECT_FALSE(Engine::OpenSystemSettings(session.panel));
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "no settings program"), 1) << capture.Dump();
    return;
  }
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->program, session.program);
  if (session.arguments == std::vector<std::string>{"wifi"}) {
    // GNOME's Wi-Fi panel where the machine has a wireless interface, its network panel otherwise.
    EXPECT_THAT(command->arguments, ElementsAre(AnyOf("wifi", "network")));
  } else {
    EXPECT_EQ(command->arguments, session.arguments);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SettingsSession,
    ::testing::Values(
        SessionCase{"GnomeMicrophone",
                    "GNOME",
                    {"gnome-control-center"},
                    SettingsPanel::Microphone,
                    "gnome-control-center",
                    {"sound"}},
        SessionCase{"GnomeNetwork",
                    "ubuntu:GNOME",
                    {"gnome-control-center"},
                    SettingsPanel::Network,
                    "gnome-control-center",
                    {"wifi"}},
        SessionCase{"PhoshPhone",
                    "Phosh:GNOME",
                    {"gnome-control-center"},
                    SettingsPanel::Microphone,
                    "gnome-control-center",
                    {"sound"}},
        SessionCase{
            "Unity", "Unity", {"gnome-control-center"}, SettingsPanel::Microphone, "gnome-control-center", {"sound"}},
        SessionCase{"KdeNetwork",
                    "KDE",
                    {"systemsettings", "plasma-settings"},
                    SettingsPanel::Network,
                    "systemsettings",
                    {"kcm_networkmanagement"}},
        SessionCase{"PlasmaMobile",
                    "KDE",
                    {"plasma-settings"},
                    SettingsPanel::Network,
                    "plasma-settings",
                    {"-m", "kcm_mobile_wifi"}},
        SessionCase{"PlasmaMobileMicrophone",
                    "KDE",
                    {"plasma-settings"},
                    SettingsPanel::Microphone,
                    "plasma-settings",
                    {"-m", "kcm_pulseaudio"}},
        // GNOME's program refuses to run in another desktop: it is not offered there.
        SessionCase{"XfceWithGnomeInstalled", "XFCE", {"gnome-control-center"}, SettingsPanel::Network, "", {}},
        SessionCase{
            "NoSession", std::nullopt, {"gnome-control-center", "systemsettings"}, SettingsPanel::Network, "", {}},
        // A name that only contains a desktop's is another desktop.
        SessionCase{"NotQuiteGnome", "GNOME-Classic-Like", {"gnome-control-center"}, SettingsPanel::Network, "", {}},
        SessionCase{"GnomeNotInstalled", "GNOME", {}, SettingsPanel::Microphone, "", {}}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

// The program gets the panel as its one argument, started without a shell, and the runtime's
// Application service goes through the same opener.
TEST(SettingsOpener, StartsTheProgramWithItsFixedArguments) {
  Testing::FakeProgram settings("gnome-control-center", "GNOME");
  Engine::RuntimeOptions options;
  options.settingsOpener = Engine::SystemSettingsOpener();
  Testing::TestRuntime rt(std::move(options));
  Engine::LogCapture capture;
  ASSERT_TRUE(Engine::Application::CanOpenSettings(SettingsPanel::Microphone));
  ASSERT_TRUE(Engine::Application::OpenSettings(SettingsPanel::Microphone));
  EXPECT_THAT(settings.Arguments(), ::testing::Optional(ElementsAre("sound")));
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0) << capture.Dump();
}

TEST(SettingsOpener, AFileThatIsNotExecutableIsNotOffered) {
  Testing::FakeProgram settings("gnome-control-center", "GNOME");
  // On PATH, but not a program the system could start.
  std::filesystem::permissions(settings.folder() / "gnome-control-center", std::filesystem::perms::owner_read);
  Engine::LogCapture capture;
  EXPECT_FALSE(Engine::SystemSettingsCommand(SettingsPanel::Microphone).has_value());
  EXPECT_FALSE(Engine::OpenSystemSettings(SettingsPanel::Microphone));
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1) << capture.Dump();
}

// A test's runtime opens nothing unless the test brings an opener: its screens do not depend on
// the desktop the tests run in.
TEST(SettingsOpener, ATestRuntimeOffersNoSettingsByDefault) {
  Testing::FakeProgram settings("gnome-control-center", "GNOME");
  Testing::TestRuntime rt;
  EXPECT_FALSE(Engine::Application::CanOpenSettings(SettingsPanel::Network));
  EXPECT_FALSE(Engine::Application::OpenSettings(SettingsPanel::Network));
  EXPECT_FALSE(settings.Ran());
}

}  // namespace
#endif
