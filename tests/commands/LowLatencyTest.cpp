// `--low-latency` on every command that streams reaches the capture's send period (the engine's
// wake-ups between frames), and without it the settings file decides as before: once per frame
// by default, its own "audio.send_period_ms" when it has one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

struct Row {
  const char* name;
  std::vector<std::string> args;  // after the shared options
  const char* log;                // the command's log file
  const char* settings;           // the settings file's text ("" for none)
  const char* captureLine;        // what the capture says of its send period
};

void PrintTo(const Row& p_row, std::ostream* p_out) { *p_out << p_row.name; }

const std::vector<std::string> kRun{"run", "--headless", "--mic", "tone", "--seconds", "1"};
const std::vector<std::string> kPhone{"phone", "--console", "XB1", "--mic", "tone"};
const std::vector<std::string> kStream{"stream", "--host", "127.0.0.1", "--port", "1",         "--platform", "PS4",
                                       "--code", "CODE",   "--mic",     "tone",   "--seconds", "0.3"};

std::vector<std::string> With(std::vector<std::string> p_args, const char* p_flag) {
  p_args.emplace_back(p_flag);
  return p_args;
}

class LowLatency : public ::testing::TestWithParam<Row> {};

TEST_P(LowLatency, TheFlagSetsTheCapturesSendPeriodAndItsAbsenceLeavesTheSettings) {
  const Row& row = GetParam();
  Testing::TempDir dir;
  std::vector<std::string> args{"--data", (dir / "data").string()};
  if (*row.settings != '\0') {
    std::ofstream(dir / "settings.toml") << row.settings;
    args.insert(args.end(), {"--settings", (dir / "settings.toml").string()});
  }
  args.insert(args.end(), row.args.begin(), row.args.end());
  const Testing::Finished ran =
      Testing::Run(args, dir / "output.txt", 30s,
                   {"HOME=" + dir.path().string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                    "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_STATE_HOME=" + (dir / "state").string(),
                    "TMPDIR=" + dir.path().string(), "COMPANION_CONFIG=", "COMPANION_DATA_DIR="});
  ASSERT_TRUE(ran.status.has_value()) << ran.output;
  std::ifstream in(dir / "state" / "companion" / "logs" / row.log);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find(std::string("The capture sends ") + row.captureLine), std::string::npos)
      << log.str() << ran.output;
  // One period only: the flag's, the setting's, or the frame's.
  const std::string other =
      std::string(row.captureLine) == "once per frame" ? "The capture sends every" : "The capture sends once per frame";
  EXPECT_EQ(log.str().find(other), std::string::npos) << log.str();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LowLatency,
    ::testing::Values(
        Row{"RunPerFrame", kRun, "run.log", "", "once per frame"},
        Row{"RunLowLatency", With(kRun, "--low-latency"), "run.log", "", "every 5 ms between frames"},
        Row{"PhonePerFrame", kPhone, "phone.log", "", "once per frame"},
        Row{"PhoneLowLatency", With(kPhone, "--low-latency"), "phone.log", "", "every 5 ms between frames"},
        Row{"StreamPerFrame", kStream, "stream.log", "", "once per frame"},
        Row{"StreamLowLatency", With(kStream, "--low-latency"), "stream.log", "", "every 5 ms between frames"},
        Row{"StreamKeepsTheSettingsPeriod", kStream, "stream.log", "[audio]\nsend_period_ms = 10\n",
            "every 10 ms between frames"},
        Row{"TheFlagWinsOverTheSettings", With(kStream, "--low-latency"), "stream.log",
            "[audio]\nsend_period_ms = 10\n", "every 5 ms between frames"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace
