// The test-tone continuity check on its own: what counts as a break and what does not.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/console-sim/ToneCheck.h"

namespace {

using ConsoleSim::ToneCheck;

// Samples p_first … p_first + p_count − 1 of a quantised sine (⌊s × 32767⌋, as the phone sends).
std::vector<std::int16_t> Sine(double p_hz, double p_amplitude, int p_first, int p_count, int p_rate = 48000) {
  std::vector<std::int16_t> out;
  for (int n = p_first; n < p_first + p_count; ++n) {
    const double s = p_amplitude * std::sin(2.0 * 3.14159265358979323846 * p_hz * n / p_rate + 0.3);
    out.push_back(static_cast<std::int16_t>(std::floor(s * 32767.0)));
  }
  return out;
}

struct Block {
  int first;
  int count;
};

struct ToneCase {
  const char* name;
  double hz;
  double amplitude;
  std::vector<Block> blocks;  // fed in this order, as frames
  int breaks;
};
// Test names and failure lines print the case, not its raw bytes (which change between builds).
void PrintTo(const ToneCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class ToneCheckTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneCheckTest, CountsBreaksOfThePhase) {
  const ToneCase& c = GetParam();
  ToneCheck check(c.hz, 48000);
  ASSERT_TRUE(check.Enabled());
  std::int64_t index = 0;
  for (const Block& block : c.blocks) {
    const auto samples = Sine(c.hz, c.amplitude, block.first, block.count);
    check.Feed(samples, index);
    index += block.count;
  }
  EXPECT_EQ(check.Discontinuities(), c.breaks);
  EXPECT_EQ(check.Positions().size(), static_cast<std::size_t>(c.breaks));
}

INSTANTIATE_TEST_SUITE_P(Cases, ToneCheckTest,
                         ::testing::Values(ToneCase{"Continuous", 440, 0.9, {{0, 2048}, {2048, 2048}, {4096, 904}}, 0},
                                           ToneCase{"QuietAndHigh", 3000, 0.05, {{0, 2048}, {2048, 2048}}, 0},
                                           ToneCase{"OneSampleMissing", 1000, 0.9, {{0, 2048}, {2049, 2048}}, 1},
                                           ToneCase{"FrameMissing", 440, 0.9, {{0, 2048}, {4096, 2048}}, 1},
                                           ToneCase{
                                               "FrameRepeated", 440, 0.9, {{0, 2048}, {2048, 2048}, {2048, 2048}}, 1},
                                           ToneCase{"TwoBreaks", 440, 0.9, {{0, 1000}, {1500, 1000}, {2200, 1000}}, 2}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

// The phone's own test tone: a full-scale table of one second whose phase is computed in single
// precision, so its samples wander by a few steps late in the table; that is no break.
std::vector<std::int16_t> PhoneTone(int p_first, int p_count) {
  std::vector<std::int16_t> out;
  for (int i = p_first; i < p_first + p_count; ++i) {
    const int n = i % 48000;
    const float s = std::sin(1000.0f * 6.2831855f * static_cast<float>(n) / 48000.0f) * 1.0f;
    out.push_back(static_cast<std::int16_t>(std::floor(s * 32767.0f)));
  }
  return out;
}

TEST(ToneCheckEdges, ThePhonesSinglePrecisionToneIsContinuousAndItsBreaksAreFound) {
  ToneCheck check(1000, 48000);
  for (int first = 0; first < 96000; first += 2048) check.Feed(PhoneTone(first, 2048), first);
  EXPECT_EQ(check.Discontinuities(), 0);
  check.Feed(PhoneTone(96000 + 2048 + 13, 2048), 96000);  // a frame and a bit went missing
  EXPECT_EQ(check.Discontinuities(), 1);
}

TEST(ToneCheckEdges, SilenceAndOffSwitches) {
  ToneCheck check(440, 48000);
  check.Feed(std::vector<std::int16_t>(4096, 0), 0);
  EXPECT_EQ(check.Discontinuities(), 0);
  for (const double hz : {0.0, -5.0, 24000.0, 30000.0}) EXPECT_FALSE(ToneCheck(hz, 48000).Enabled()) << hz;
  ToneCheck off(0, 48000);
  off.Feed(Sine(440, 0.9, 0, 100), 0);
  off.Feed(Sine(440, 0.9, 500, 100), 100);
  EXPECT_EQ(off.Discontinuities(), 0);
}

TEST(ToneCheckEdges, ARestartIsNotABreakAndPositionsAreCapped) {
  ToneCheck check(440, 48000);
  check.Feed(Sine(440, 0.9, 0, 1000), 0);
  check.Restart();  // the microphone went off and on again
  check.Feed(Sine(440, 0.9, 7777, 1000), 1000);
  EXPECT_EQ(check.Discontinuities(), 0);
  // Forty short blocks, each a jump of a fraction of a period away from the one before.
  for (int i = 0; i < 40; ++i) check.Feed(Sine(440, 0.9, 20000 + 1000 * i + 500 * (i % 2), 50), 2000 + 50 * i);
  EXPECT_EQ(check.Discontinuities(), 40);
  EXPECT_EQ(check.Positions().size(), ToneCheck::MaxPositions);
  EXPECT_NEAR(static_cast<double>(check.Positions().front()), 2000.0, 1.0);
}

}  // namespace
