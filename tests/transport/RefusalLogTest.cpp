// The refusal log: under a flood, the first refusal is written and the rest only counted, with the
// count written once per period; a quiet period starts a new run.
#include <gtest/gtest.h>

#include "transport/RefusalLog.h"

namespace {

using Haldor::LiteNetNetworking::RefusalLog;

TEST(RefusalLogTest, WritesTheFirstRefusalThenACountPerPeriod) {
  RefusalLog log(5.0);
  int written = 0;
  std::vector<int> counts;
  // 100 refusals a second for 12 s, the count looked at every 10 ms.
  for (int step = 0; step < 1200; ++step) {
    const double now = step * 0.01;
    if (log.Note(now)) ++written;
    if (const int count = log.TakeSuppressed(now)) counts.push_back(count);
  }
  EXPECT_EQ(written, 1);
  ASSERT_EQ(counts.size(), 2u);  // near 5 s and 10 s
  EXPECT_NEAR(counts[0], 500, 1);
  EXPECT_NEAR(counts[1], 500, 1);
  // The flood ends: the rest is counted once a period after the last count.
  EXPECT_EQ(log.TakeSuppressed(14.0), 0);
  const int rest = log.TakeSuppressed(15.5);
  EXPECT_EQ(written + counts[0] + counts[1] + rest, 1200);  // every refusal written or counted once
  // Until a period has passed without refusals the run goes on; then the next is written again.
  EXPECT_FALSE(log.Note(17.0));
  EXPECT_EQ(log.TakeSuppressed(21.0), 1);
  EXPECT_EQ(log.TakeSuppressed(26.5), 0);
  EXPECT_TRUE(log.Note(27.0));
}

}  // namespace
