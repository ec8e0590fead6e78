// The phone's status line while it streams.
#include <gtest/gtest.h>

#include "cli/StreamLoop.h"

namespace {

struct Level {
  float rms;
  const char* bar;
};

void PrintTo(const Level& p_level, std::ostream* p_out) { *p_out << p_level.rms; }

class StatusLevel : public ::testing::TestWithParam<Level> {};

TEST_P(StatusLevel, IsABarOfTenCellsFromMinus60DbToFullScale) {
  Cli::StreamStatus status;
  status.rms = GetParam().rms;
  EXPECT_NE(Cli::FormatStatus(status).find(GetParam().bar), std::string::npos) << Cli::FormatStatus(status);
}

INSTANTIATE_TEST_SUITE_P(Table, StatusLevel,
                         ::testing::Values(Level{0.0f, "[----------] -60 dB"}, Level{0.0001f, "[----------] -60 dB"},
                                           Level{0.01f, "[###-------] -40 dB"}, Level{0.1f, "[#######---] -20 dB"},
                                           Level{0.5f, "[#########-]  -6 dB"},
                                           Level{1.0f, "[##########]   0 dB"}));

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

}  // namespace
