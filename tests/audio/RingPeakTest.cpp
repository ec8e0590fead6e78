// The ring's largest magnitude kept as the writer moves (RingPeak) against a scan of the whole
// ring after every write, and MaxAbs over long runs (vector code) with NaN, infinity and -0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "audio/MathV.h"
#include "audio/RingPeak.h"

namespace {

float Scan(const std::vector<float>& p_values) {
  float largest = 0.0f;
  for (float value : p_values) {
    if (!std::isnan(value)) largest = std::max(largest, std::fabs(value));
  }
  return largest;
}

TEST(RingPeak, FollowsTheWholeRingsLargestMagnitudeLapAfterLap) {
  for (const std::size_t size : {48000u, 1000u, 777u}) {
    SCOPED_TRACE(size);
    std::mt19937 random(7);
    std::vector<float> ring(size);
    // The ring as the writer finds it: an earlier recording, with one loud sample in it.
    for (float& sample : ring) sample = std::uniform_real_distribution<float>(-0.1f, 0.1f)(random);
    ring[size / 3] = -0.9f;
    RingPeak peak;
    peak.Rebuild(ring, static_cast<int>(size / 5));
    ASSERT_EQ(peak.Max(ring), Scan(ring));
    for (int write = 0; write < 400; ++write) {
      // Quiet and loud stretches, single samples and almost a whole lap at once.
      const std::size_t count =
          write % 37 == 0 ? size - 1
                          : std::uniform_int_distribution<std::size_t>(1, std::min<std::size_t>(900, size - 1))(random);
      const float level = write % 50 < 10 ? 1.0f : 0.05f;
      peak.Advance(ring.size(), static_cast<int>(count), [&](std::size_t p_at, std::size_t p_run) {
        float largest = 0.0f;
        for (std::size_t i = p_at; i < p_at + p_run; ++i) {
          ring[i] = std::uniform_real_distribution<float>(-level, level)(random);
          largest = std::max(largest, std::fabs(ring[i]));
        }
        return largest;
      });
      ASSERT_EQ(peak.Max(ring), Scan(ring)) << "write " << write;
    }
  }
}

TEST(MathV, MaxAbsOfLongRunsSkipsNaNAndKeepsInfinity) {
  std::vector<float> values(1001);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(static_cast<float>(i)) * 0.5f;
  values[500] = -0.75f;
  EXPECT_EQ(MathV::MaxAbs(values), 0.75f);
  values[17] = std::numeric_limits<float>::quiet_NaN();
  values[999] = -std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(MathV::MaxAbs(values), 0.75f) << "NaN counts as nothing";
  values[640] = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(MathV::MaxAbs(values), std::numeric_limits<float>::infinity());
  const std::vector<float> zeros(100, -0.0f);
  EXPECT_FALSE(std::signbit(MathV::MaxAbs(zeros)));
}

}  // namespace
