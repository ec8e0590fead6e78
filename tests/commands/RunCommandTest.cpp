// `companion run` as a user starts it: headless, ended by a signal, its log in a rotated file of
// the data folder while the terminal stays quiet; and in a real window on a virtual X display,
// driven by X input events and looked at through the display's own picture.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <regex>
#include <map>
#include <sstream>
#include <thread>

#include "tests/commands/Process.h"
#include "tests/commands/XServer.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

std::string FileText(const std::filesystem::path& p_file) {
  std::ifstream in(p_file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A home of the test's own: no user settings, no user data.
std::vector<std::string> Home(const Testing::TempDir& p_dir) {
  return {"HOME=" + p_dir.path().string(), "XDG_CONFIG_HOME=" + (p_dir / "config").string(),
          "XDG_DATA_HOME=" + (p_dir / "data").string(), "TMPDIR=" + p_dir.path().string(), "COMPANION_CONFIG=",
          "COMPANION_DATA_DIR="};
}

TEST(RunCommand, EndsCleanlyOnASignalAndKeepsItsLogInTheDataFolder) {
  for (const int signal : {SIGTERM, SIGINT}) {
    Testing::TempDir dir;
    Testing::Process app({"--data", (dir / "data").string(), "run", "--headless", "--mic", "tone"},
                         dir / "output.txt", Home(dir));
    const std::filesystem::path log = dir / "data" / "logs" / "companion.log";
    // The log's first lines are written before the first frame.
    for (int i = 0; i < 200 && FileText(log).find("The app runs headless") == std::string::npos; ++i) {
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(FileText(log).find("The app runs headless"), std::string::npos) << app.Output() << FileText(log);
    app.Signal(signal);
    EXPECT_EQ(app.Wait(10s), 0) << app.Output();
    const std::string logText = FileText(log);
    EXPECT_NE(logText.find(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"), std::string::npos)
        << logText;
    // Its lines carry the date: a file outlives the run.
    EXPECT_TRUE(std::regex_search(logText, std::regex(R"(\[20[0-9]{2}-[0-9]{2}-[0-9]{2} [0-9:.]+\] \[info\])")))
        << logText;
    // The terminal gets warnings and errors only.
    EXPECT_EQ(app.Output().find("[info]"), std::string::npos) << app.Output();
  }
}

TEST(RunCommand, VerboseAlsoPrintsTheInfoLines) {
  Testing::TempDir dir;
  const Testing::Finished ran =
      Testing::Run({"--data", (dir / "data").string(), "run", "--headless", "--mic", "tone", "--seconds", "0.5",
                    "--verbose"},
                   dir / "output.txt", 20s, Home(dir));
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_NE(ran.output.find("[info] The app runs headless"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("[info] The app ends: its time was up"), std::string::npos) << ran.output;
}

// The window a user sees: the app opens it on a virtual X display, the display's own picture
// (xwd) shows the app drawn in it, portrait, at the size asked for.
class RunWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xdotool", "xwd"}) {
      ASSERT_TRUE(Testing::FindProgram(tool)) << tool << " is not installed (./run installs it)";
    }
    x = std::make_unique<Testing::XServer>(dir.path(), kScreenWidth, kScreenHeight);
    if (!x->ok()) GTEST_SKIP() << "no virtual X display: " << x->why();
  }

  // The app's window, once it is mapped: its id.
  std::string WaitForWindow() {
    for (int i = 0; i < 100; ++i) {
      const Testing::Finished found = x->Tool("xdotool", {"search", "--onlyvisible", "--name", "^Companion$"});
      if (found.status == 0 && !found.output.empty()) return found.output.substr(0, found.output.find('\n'));
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

  // The window's place and size on the display: X, Y, WIDTH, HEIGHT.
  std::map<std::string, int> Geometry(const std::string& p_window) {
    std::map<std::string, int> values;
    const Testing::Finished shell = x->Tool("xdotool", {"getwindowgeometry", "--shell", p_window});
    std::istringstream lines(shell.output);
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return values;
  }

  std::optional<Testing::XwdPicture> Picture(const std::string& p_name) {
    const std::filesystem::path file = dir / (p_name + ".xwd");
    const Testing::Finished shot = x->Tool("xwd", {"-root", "-silent", "-out", file.string()});
    if (shot.status != 0) {
      ADD_FAILURE() << "xwd failed: " << shot.output;
      return std::nullopt;
    }
    std::string error;
    auto picture = Testing::ReadXwd(file, error);
    if (!picture) ADD_FAILURE() << file << ": " << error;
    return picture;
  }

  static constexpr int kScreenWidth = 800;
  static constexpr int kScreenHeight = 1100;
  Testing::TempDir dir;
  std::unique_ptr<Testing::XServer> x;
};

TEST_F(RunWindow, OpensAPortraitWindowOnTheDisplayAndDrawsTheAppInIt) {
  Testing::Process app({"--data", (dir / "data").string(), "run", "--mic", "tone", "--size", "360x640", "--verbose"},
                       dir / "app.txt", [&] {
                         auto env = Home(dir);
                         env.push_back(x->environment());
                         env.push_back("SDL_VIDEODRIVER=x11");
                         return env;
                       }());
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << app.Output();
  ASSERT_TRUE(app.WaitFor("The app runs in a window", 10s)) << app.Output();
  auto geometry = Geometry(window);
  EXPECT_EQ(geometry["WIDTH"], 360);
  EXPECT_EQ(geometry["HEIGHT"], 640);
  // A few frames for the first picture.
  std::this_thread::sleep_for(300ms);
  const auto picture = Picture("first");
  ASSERT_TRUE(picture);
  // Inside the window: the app's own background; outside it: the display's black.
  const int left = geometry["X"], top = geometry["Y"];
  ASSERT_GE(left, 0);
  ASSERT_LE(left + 360, picture->width);
  ASSERT_LE(top + 640, picture->height);
  EXPECT_EQ(picture->At(left + 2, top + 636), 0x0F1226u);
  if (left > 0) {
    EXPECT_EQ(picture->At(left - 1, top + 10), 0u);
  }

  app.Signal(SIGTERM);
  EXPECT_EQ(app.Wait(10s), 0) << app.Output();
}

}  // namespace
