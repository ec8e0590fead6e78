// `companion demo` as a user runs it, through the app's own screens, headless: the report says
// the console's recording matched what the app captured, and the picture of every screen it
// passed is there and shows a screen (not one flat colour). A second demo reconnects with the
// stored pairing and skips the PIN screen; --fresh pairs by PIN again.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "tests/commands/Process.h"
#include "tests/sdl/support/SdlTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> Home(const Testing::TempDir& p_dir) {
  return {"HOME=" + p_dir.path().string(),
          "XDG_CONFIG_HOME=" + (p_dir / "config").string(),
          "XDG_DATA_HOME=" + (p_dir / "data").string(),
          "TMPDIR=" + p_dir.path().string(),
          "COMPANION_CONFIG=",
          "COMPANION_DATA_DIR=",
          "DISPLAY=",
          "WAYLAND_DISPLAY="};
}

Testing::Finished Demo(const Testing::TempDir& p_dir, std::vector<std::string> p_args, const std::string& p_name) {
  p_args.insert(p_args.begin(), "demo");
  return Testing::Run(p_args, p_dir / (p_name + ".txt"), 40s, Home(p_dir));
}

// The "screen picture: PATH" lines of the report.
std::vector<std::string> Pictures(const std::string& p_output) {
  std::vector<std::string> files;
  const std::regex line("screen picture: +(.+)");
  std::istringstream lines(p_output);
  for (std::string text; std::getline(lines, text);) {
    if (std::smatch match; std::regex_search(text, match, line)) files.push_back(match[1].str());
  }
  return files;
}

// Distinct colours in a PNG, counted on a grid (a flat picture has one).
int Colours(const std::string& p_file) {
  const SdlTest::Pixels picture = SdlTest::ReadPng(p_file);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < picture.height; y += 8) {
    for (int x = 0; x < picture.width; x += 8)
      colours.insert(picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)) +
                                  static_cast<std::size_t>(x)]);
  }
  return static_cast<int>(colours.size());
}

bool Says(const std::string& p_output, const std::string& p_text) { return p_output.find(p_text) != std::string::npos; }

TEST(DemoScreens, StreamsThroughTheScreensAndKeepsAPictureOfEach) {
  Testing::TempDir dir;
  const Testing::Finished ran = Demo(dir, {"--seconds", "3", "--headless", "--out", (dir / "out").string()}, "demo");
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_TRUE(Says(ran.output, "recording against what the app captured: match\n")) << ran.output;
  EXPECT_TRUE(Says(ran.output, "screens:           TutosScene -> ConsoleSelectionScene -> PinScene -> InGameScene"))
      << ran.output;
  EXPECT_TRUE(Says(ran.output, "typing the PIN on the keypad")) << ran.output;
  EXPECT_TRUE(
      std::regex_search(ran.output, std::regex(R"(latency, capture to arrival: p50 [0-9.]+ ms, p99 [0-9.]+ ms)")))
      << ran.output;
  EXPECT_TRUE(Says(ran.output, "received WAV:      " + (dir / "out" / "phone-1.wav").string())) << ran.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "phone-1.wav"));
  const std::vector<std::string> pictures = Pictures(ran.output);
  ASSERT_EQ(pictures.size(), 4u) << ran.output;
  for (const std::string& picture : pictures) {
    EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
    EXPECT_GT(Colours(picture), 8) << picture << " is blank";
  }
  // The terminal got the steps and the report, not the engine's info lines.
  EXPECT_FALSE(Says(ran.output, "[info]")) << ran.output;
}

TEST(DemoScreens, ASecondDemoReconnectsWithoutThePinAndFreshPairsAgain) {
  Testing::TempDir dir;
  const std::vector<std::string> quick = {"--seconds", "0.5", "--headless", "--fast"};
  const Testing::Finished first = Demo(dir, quick, "first");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_TRUE(Says(first.output, "pairing:           the PIN typed on the PIN screen's keypad")) << first.output;

  const Testing::Finished second = Demo(dir, quick, "second");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_TRUE(Says(second.output, "pairing:           the stored pairing reconnected (no PIN)")) << second.output;
  EXPECT_TRUE(Says(second.output, "screens:           ConsoleSelectionScene -> InGameScene")) << second.output;
  EXPECT_TRUE(Says(second.output, "recording against what the app captured: match\n")) << second.output;

  std::vector<std::string> fresh = quick;
  fresh.emplace_back("--fresh");
  const Testing::Finished third = Demo(dir, fresh, "fresh");
  ASSERT_EQ(third.status, 0) << third.output;
  EXPECT_TRUE(Says(third.output, "-> PinScene ->")) << third.output;
  EXPECT_TRUE(Says(third.output, "recording against what the app captured: match\n")) << third.output;
}

}  // namespace

namespace {

TEST(DemoScreens, SeveralPhonesEachAnAppProcessSingToOneConsole) {
  Testing::TempDir dir;
  const Testing::Finished ran = Demo(dir, {"--phones", "3", "--seconds", "1", "--fast"}, "phones");
  ASSERT_EQ(ran.status, 0) << ran.output;
  // The first types the PIN, the others reconnect with the pairing it made.
  EXPECT_TRUE(Says(ran.output, "phone 1: [")) << ran.output;
  EXPECT_TRUE(Says(ran.output, "typing the PIN on the keypad")) << ran.output;
  EXPECT_TRUE(Says(ran.output, "phone 3: [")) << ran.output;
  EXPECT_TRUE(Says(ran.output, "the stored pairing linked up: no PIN")) << ran.output;
  // Every recording is exactly one phone's capture, each phone told by the number it started with.
  for (const char* phone : {"phone 1", "phone 2", "phone 3"}) {
    EXPECT_TRUE(std::regex_search(ran.output, std::regex(std::string("\n") + phone +
                                                         ": [0-9]+ frames, [0-9]+ samples reached the console, .*"
                                                         "the recording matches its capture")))
        << ran.output;
  }
  EXPECT_EQ(ran.output.find("console's phone"), std::string::npos) << ran.output;
  EXPECT_TRUE(Says(ran.output, "every phone: match\n")) << ran.output;
  // Each phone's own store, in the demo's folder; the demo's log and each phone's own.
  for (const char* phone : {"phone-1", "phone-2", "phone-3"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "companion" / "demo" / "phones" / phone / "preferences.sqlite3"))
        << phone;
  }
  for (const char* log : {"demo.log", "demo-phone-1.log", "demo-phone-2.log", "demo-phone-3.log"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "companion" / "logs" / log)) << log;
  }
}

}  // namespace
