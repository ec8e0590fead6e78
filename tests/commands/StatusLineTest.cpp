// The phone's status line while it streams.
#include <gtest/gtest.h>

#include "cli/StreamLoop.h"
#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

struct Level {
  float rms;
  const char* bar;
};

// GoogleTest finds this by argument lookup and prints the level as its rms in failure lines, where
// it would otherwise dump the struct's raw bytes.
void PrintTo(const Level& p_level, std::ostream* p_out) { *p_out << p_level.rms; }

class StatusLevel : public ::testing::TestWithParam<Level> {};

// The bar maps 60 dB onto ten cells and rounds to the nearest: an rms of 0.1 is 20 * log10(0.1) =
// -20 dB, which is 40/60 of the way up, 6.67 cells, so seven are filled. An rms of 0.0001 would be
// -80 dB and is held at the -60 dB floor, as is silence, whose logarithm has no finite value.
TEST_P(StatusLevel, IsABarOfTenCellsFromMinus60DbToFullScale) {
  Cli::StreamStatus status;
  status.rms = GetParam().rms;
  EXPECT_NE(Cli::FormatStatus(status).find(GetParam().bar), std::string::npos) << Cli::FormatStatus(status);
}

INSTANTIATE_TEST_SUITE_P(Table, StatusLevel,
                         ::testing::Values(Level{0.0f, "[----------] -60 dB"}, Level{0.0001f, "[----------] -60 dB"},
                                           Level{0.01f, "[###-------] -40 dB"}, Level{0.1f, "[#######---] -20 dB"},
                                           Level{0.5f, "[#########-]  -6 dB"}, Level{1.0f, "[##########]   0 dB"}));

// A round trip not yet measured shows as a dash, while the pairing service's part is left out
// altogether until it has a value.
TEST(StatusLine, SaysWhatIsKnownAndLeavesOutWhatIsNot) {
  Cli::StreamStatus status;
  status.frames = 120;
  status.samples = 245760;
  EXPECT_EQ(Cli::FormatStatus(status), "level [----------] -60 dB | 120 frames, 245760 samples | rtt -");
  status.rttMs = 2;
  status.serviceMs = 35;
  EXPECT_EQ(Cli::FormatStatus(status),
            "level [----------] -60 dB | 120 frames, 245760 samples | rtt 2 ms | pairing service 35 ms");
}

// On a terminal the status line is rewritten in place: each begins with a carriage return and
// no line break stands between two of them; the summary still starts on a line of its own.
TEST(StatusLine, IsRewrittenInPlaceOnATerminal) {
  Testing::TempDir dir;
  // Port 0 lets the system pick a free one, so the phone can start only after the console has
  // printed it. The console's 20 seconds outlast the phone's 3.5, which leaves the phone to end by
  // its own time limit.
  Testing::Process console({"--data", (dir / "console").string(), "console", "--platform", "PS4", "--port", "0",
                            "--code", "TTYCODE1", "--out", (dir / "out").string(), "--seconds", "20"},
                           dir / "console.txt");
  const auto port = console.WaitFor("listening on port ([0-9]+) ", 5s);
  ASSERT_TRUE(port) << console.Output();
  Testing::Process stream(Testing::Process::OnTerminal{},
                          {"--data", (dir / "phone").string(), "stream", "--host", "127.0.0.1", "--port", *port,
                           "--platform", "PS4", "--code", "TTYCODE1", "--seconds", "3.5"},
                          dir / "stream.txt");
  EXPECT_EQ(stream.Wait(10s), 0) << stream.Output();
  const std::string output = stream.Output();
  // The carriage return goes back to the first column and the escape sequence erases to the end of
  // the line, so a shorter status leaves no remains of a longer one.
  const auto first = output.find("\r\x1b[Klevel [");
  // If first is npos, adding 1 wraps to 0 and the search is still valid; the assertion below then
  // reports the missing line.
  const auto second = output.find("\r\x1b[Klevel [", first + 1);
  ASSERT_NE(first, std::string::npos) << output;
  ASSERT_NE(second, std::string::npos) << output;
  EXPECT_EQ(output.substr(first, second - first).find('\n'), std::string::npos) << output;
  EXPECT_NE(output.find("\nended: --seconds 3.5 are up"), std::string::npos) << output;
}

}  // namespace
