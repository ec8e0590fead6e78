// `companion run` as a user starts it: headless, ended by a signal, its log in a rotated file of
// the user's log folder while the terminal stays quiet (every long-running command keeps one);
// and in a real window on a virtual X display, driven by X input events and looked at through
// the display's own picture.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/AppSession.h"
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

// A home of the test's own: no user settings, no user data, no user logs.
std::vector<std::string> Home(const Testing::TempDir& p_dir) {
  return {"HOME=" + p_dir.path().string(),
          "XDG_CONFIG_HOME=" + (p_dir / "config").string(),
          "XDG_DATA_HOME=" + (p_dir / "data").string(),
          "XDG_STATE_HOME=" + (p_dir / "state").string(),
          "TMPDIR=" + p_dir.path().string(),
          "COMPANION_CONFIG=",
          "COMPANION_DATA_DIR="};
}

std::filesystem::perms Mode(const std::filesystem::path& p_path) {
  return std::filesystem::status(p_path).permissions() & std::filesystem::perms::mask;
}

TEST(RunCommand, EndsCleanlyOnASignalAndKeepsItsLogInTheUsersLogFolder) {
  for (const int signal : {SIGTERM, SIGINT}) {
    Testing::TempDir dir;
    Testing::Process app({"--data", (dir / "elsewhere").string(), "run", "--headless", "--mic", "tone"},
                         dir / "output.txt", Home(dir));
    const std::filesystem::path log = dir / "state" / "companion" / "logs" / "run.log";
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
    // The user's alone, and never in the data folder --data named.
    EXPECT_EQ(Mode(log), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Mode(log.parent_path()), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere" / "logs"));
  }
}

struct LoggedCommand {
  const char* name;
  std::vector<std::string> args;
  int status;
};

void PrintTo(const LoggedCommand& p_command, std::ostream* p_out) { *p_out << p_command.name; }

class CommandLog : public ::testing::TestWithParam<LoggedCommand> {};

// Fault pinned: only `run` kept a log (in the data folder), though the troubleshooting pointed
// to "the log" for every command: each long-running one writes <command>.log in the user's log
// folder, and a failure names it.
TEST_P(CommandLog, EachLongRunningCommandKeepsItsOwnAndAFailureNamesIt) {
  const LoggedCommand& command = GetParam();
  Testing::TempDir dir;
  std::vector<std::string> args{"--data", (dir / "data").string()};
  for (const std::string& arg : command.args) args.push_back(arg == "{dir}" ? dir.path().string() : arg);
  const Testing::Finished ran = Testing::Run(args, dir / "output.txt", 30s, Home(dir));
  EXPECT_EQ(ran.status, command.status) << ran.output;
  const std::filesystem::path log = dir / "state" / "companion" / "logs" / (std::string(command.name) + ".log");
  EXPECT_NE(FileText(log).find(std::string("companion ") + command.name + " starts"), std::string::npos) << ran.output;
  EXPECT_EQ(Mode(log), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ran.output.find("companion: log: " + log.string()) != std::string::npos, command.status == 1) << ran.output;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLog,
    ::testing::Values(LoggedCommand{"phone", {"phone", "--console", "XB1"}, 1},
                      LoggedCommand{"stream",
                                    {"stream", "--host", "127.0.0.1", "--port", "1", "--platform", "PS4", "--code",
                                     "CODE", "--seconds", "0.5"},
                                    1},
                      LoggedCommand{"console",
                                    {"console", "--port", "0", "--code", "CODE", "--platform", "PS4", "--seconds",
                                     "0.3", "--out", "{dir}"},
                                    0},
                      LoggedCommand{"pairing-service", {"pairing-service", "--port", "0", "--seconds", "0.3"}, 0}),
    [](const auto& p_info) {
      std::string name = p_info.param.name;
      std::erase(name, '-');
      return name;
    });

TEST(RunCommand, VerboseAlsoPrintsTheInfoLines) {
  Testing::TempDir dir;
  const Testing::Finished ran = Testing::Run(
      {"--data", (dir / "data").string(), "run", "--headless", "--mic", "tone", "--seconds", "0.5", "--verbose"},
      dir / "output.txt", 20s, Home(dir));
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_NE(ran.output.find("[info] The app runs headless"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("[info] The app ends: its time was up"), std::string::npos) << ran.output;
}

TEST(ScreenshotCommand, DrawsTheSceneAtTheSizeAskedInTheLanguageAsked) {
  Testing::TempDir dir;
  for (const char* language : {"english", "JAPANESE"}) {
    const std::filesystem::path out = dir / (std::string(language) + ".png");
    const Testing::Finished ran =
        Testing::Run({"screenshot", "--scene", "PinScene", "--language", language, "--size", "540x960", out.string()},
                     dir / "output.txt", 20s, Home(dir));
    ASSERT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(ran.output, out.string() + "\n");
    ASSERT_TRUE(std::filesystem::exists(out));
  }
  // The two pictures differ only where the texts are: one file each, not the same bytes.
  EXPECT_NE(FileText(dir / "english.png"), FileText(dir / "JAPANESE.png"));
  EXPECT_GT(FileText(dir / "english.png").size(), 4000u);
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

// Where the named objects of a scene lie in a window of that size, from the app's own layout
// (a headless run of the same scene): window coordinates, y down.
std::map<std::string, Engine::Rect> Places(const std::string& p_scene, const std::vector<std::string>& p_names,
                                           int p_width, int p_height) {
  Cli::AppOptions options;
  options.scene = p_scene;
  options.width = p_width;
  options.height = p_height;
  options.manualClock = true;
  options.language = Engine::SystemLanguage::English;
  Cli::AppSession session(options);
  EXPECT_TRUE(Testing::Succeeded(session.Start()));
  session.FramesUntil([] { return false; }, 1.0);
  std::map<std::string, Engine::Rect> places;
  for (const std::string& name : p_names) {
    if (const auto rect = session.ScreenRectOf(name)) places[name] = *rect;
  }
  return places;
}

// Pixels of the window's area near the colour, each channel within 24.
int PixelsNear(const Testing::XwdPicture& p_picture, int p_left, int p_top, int p_width, int p_height,
               std::uint32_t p_rgb) {
  int count = 0;
  for (int y = p_top; y < p_top + p_height; ++y) {
    for (int x = p_left; x < p_left + p_width; ++x) {
      const std::uint32_t pixel = p_picture.At(x, y);
      bool near = true;
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((p_rgb >> shift) & 0xFF);
        near = near && std::abs(a - b) <= 24;
      }
      count += near ? 1 : 0;
    }
  }
  return count;
}

TEST_F(RunWindow, IsClickedAndTypedThroughToTheInGameScreenAndEndsCleanly) {
  constexpr int kWidth = 360, kHeight = 640;
  // The pairing service and a console registered with it, each a process of its own.
  Testing::Process service({"pairing-service", "--port", "0", "--cert-dir", (dir / "ca").string()}, dir / "service.txt",
                           Home(dir));
  const auto address = service.WaitFor("pairing service on https://([0-9.:]+)", 10s);
  ASSERT_TRUE(address) << service.Output();
  const std::string ca = (dir / "ca" / "ca.pem").string();
  Testing::Process console(
      {"--data", (dir / "console").string(), "console", "--platform", "XB1", "--port", "0", "--service", *address,
       "--ca-file", ca, "--out", (dir / "recorded").string(), "--seconds", "60"},
      dir / "console.txt", Home(dir));
  const auto pin = console.WaitFor("PIN to type on the phone: ([0-9]{4})", 10s);
  const auto port = console.WaitFor("listening on port ([0-9]+)", 2s);
  ASSERT_TRUE(pin && port) << console.Output();

  // Where the app puts what the test presses.
  const auto tutorials = Places("TutosScene", {"CloseButton"}, kWidth, kHeight);
  const auto consoles = Places("ConsoleSelectionScene", {"XB1Button"}, kWidth, kHeight);
  std::vector<std::string> keys;
  for (int digit = 0; digit <= 9; ++digit) keys.push_back("Key" + std::to_string(digit));
  const auto keypad = Places("PinScene", keys, kWidth, kHeight);
  ASSERT_EQ(tutorials.size(), 1u);
  ASSERT_EQ(consoles.size(), 1u);
  ASSERT_EQ(keypad.size(), 10u);

  auto env = Home(dir);
  env.push_back(x->environment());
  env.emplace_back("SDL_VIDEODRIVER=x11");
  // Under the address sanitizer, the X and D-Bus libraries a real window loads keep memory to the
  // end that the leak check would blame on the app; its own code is leak-checked by the window
  // tests on SDL's dummy driver. Memory errors are still caught here.
  env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  Testing::Process app(
      {"--data", (dir / "data").string(), "--verbose", "run", "--service", *address, "--ca-file", ca, "--port", *port,
       "--mic", "tone", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
      dir / "app.txt", env);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << app.Output();
  auto geometry = Geometry(window);
  EXPECT_EQ(geometry["WIDTH"], kWidth);
  EXPECT_EQ(geometry["HEIGHT"], kHeight);
  const auto click = [&](const Engine::Rect& p_rect) {
    const int x0 = static_cast<int>(p_rect.x + p_rect.width / 2), y0 = static_cast<int>(p_rect.y + p_rect.height / 2);
    const Testing::Finished done =
        x->Tool("xdotool", {"mousemove", "--window", window, std::to_string(x0), std::to_string(y0), "click", "1"});
    EXPECT_EQ(done.status, 0) << done.output;
  };

  // A first start: the tutorials, closed; the console selection; Xbox One.
  ASSERT_TRUE(app.WaitFor("Scene: TutosScene", 10s)) << app.Output();
  std::this_thread::sleep_for(700ms);  // its entrance
  click(tutorials.at("CloseButton"));
  ASSERT_TRUE(app.WaitFor("Scene: ConsoleSelectionScene", 10s)) << app.Output();
  std::this_thread::sleep_for(700ms);
  click(consoles.at("XB1Button"));
  ASSERT_TRUE(app.WaitFor("Scene: PinScene", 10s)) << app.Output();
  std::this_thread::sleep_for(700ms);
  // Two digits on the keypad with the mouse, two on the keyboard.
  click(keypad.at(std::string("Key") + (*pin)[0]));
  click(keypad.at(std::string("Key") + (*pin)[1]));
  const Testing::Finished focus = x->Tool("xdotool", {"windowfocus", "--sync", window});
  EXPECT_EQ(focus.status, 0) << focus.output;
  const Testing::Finished typed = x->Tool("xdotool", {"type", "--delay", "120", pin->substr(2)});
  EXPECT_EQ(typed.status, 0) << typed.output;
  ASSERT_TRUE(app.WaitFor("Scene: InGameScene", 15s)) << app.Output() << console.Output();
  ASSERT_TRUE(console.WaitFor("phone 1: MIC_ON sent", 10s)) << console.Output();
  // The window as the display shows it: the in-game screen, its ring in the player's colour
  // (the simulator's first seat) once the assignment has come, nowhere outside the window.
  const std::uint32_t player = 0x0073FF;
  std::optional<Testing::XwdPicture> picture;
  int left = 0, top = 0, inside = 0;
  for (int attempt = 0; attempt < 25 && inside <= 2000; ++attempt) {
    std::this_thread::sleep_for(200ms);
    picture = Picture("in-game");
    ASSERT_TRUE(picture);
    geometry = Geometry(window);
    left = geometry["X"];
    top = geometry["Y"];
    ASSERT_GE(left, 0);
    ASSERT_LE(left + kWidth, picture->width);
    ASSERT_LE(top + kHeight, picture->height);
    inside = PixelsNear(*picture, left, top, kWidth, kHeight, player);
  }
  EXPECT_GT(inside, 2000) << app.Output() << console.Output();
  EXPECT_EQ(PixelsNear(*picture, 0, 0, std::max(left, 1), kHeight, player), 0) << "outside the window";

  // SIGTERM: the app says goodbye to the console and ends with 0.
  app.Signal(SIGTERM);
  EXPECT_EQ(app.Wait(10s), 0) << app.Output();
  EXPECT_TRUE(console.WaitFor("phone 1 disconnected", 5s)) << console.Output();
  EXPECT_NE(app.Output().find("The app ends: stopped by SIGTERM"), std::string::npos) << app.Output();
  // The window's present never waited for the display.
  EXPECT_EQ(app.Output().find("waits for the display's refresh"), std::string::npos) << app.Output();
}

}  // namespace
