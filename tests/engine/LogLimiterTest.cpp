// A stranger's flood of bad datagrams must cost a line per interval, not one per datagram, and
// the count must still say how many there were.
#include <gtest/gtest.h>

#include "platform/engine/LogLimiter.h"

namespace {

struct LogLimiterTest : ::testing::Test {
  double now = 100.0;
  Engine::LogLimiter limiter{5.0, [this] { return now; }};
  Engine::LogCapture capture;
  void SetUp() override { Engine::Log::SetConsoleEnabled(false); }
  void TearDown() override { Engine::Log::SetConsoleEnabled(true); }
};

TEST_F(LogLimiterTest, FirstLineInFullThenOneCountPerInterval) {
  // 1 000 lines a second for 12 s.
  for (int i = 0; i < 12000; ++i) {
    limiter.Warning("decrypt", "failed to decrypt datagram " + std::to_string(i));
    now += 0.001;
  }
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 3u) << capture.Dump();
  EXPECT_EQ(lines[0].text, "failed to decrypt datagram 0");
  EXPECT_EQ(lines[0].level, Engine::LogLevel::Warning);
  EXPECT_NE(lines[1].text.find("decrypt: 5000 more like it in the last 5 s"), std::string::npos) << lines[1].text;
  EXPECT_NE(lines[1].text.find("datagram 5000)"), std::string::npos) << lines[1].text;
  EXPECT_EQ(limiter.Seen("decrypt"), 12000);
  // The last burst is not lost: Flush writes what is held back.
  limiter.Flush();
  ASSERT_EQ(capture.Lines().size(), 4u);
  EXPECT_NE(capture.Lines()[3].text.find("decrypt: 1999 more like it"), std::string::npos) << capture.Dump();
  limiter.Flush();
  EXPECT_EQ(capture.Lines().size(), 4u);
}

TEST_F(LogLimiterTest, KindsAreLimitedApartAndAQuietKindStartsAfresh) {
  limiter.Error("key", "bad key 1");
  limiter.Error("key", "bad key 2");
  limiter.Warning("ack", "implausible ack");
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1);
  // After a quiet interval with nothing held back... the count of the one held line comes first.
  now += 6;
  EXPECT_TRUE(limiter.Error("key", "bad key 3"));
  EXPECT_TRUE(capture.Contains("key: 2 more like it"));
  // ...and once nothing is held, the next line after the interval is written in full again.
  now += 6;
  EXPECT_TRUE(limiter.Error("key", "bad key 4"));
  EXPECT_EQ(capture.Lines().back().text, "bad key 4");
}

}  // namespace

namespace {

// Regression: the limiter wrote a stranger's bytes to the log as they came.
TEST(LogLimiterEscapes, ControlBytesOfALimitedLineReachTheLogEscaped) {
  Engine::Log::SetConsoleEnabled(false);
  Engine::LogCapture capture;
  Engine::LogLimiter limiter;
  limiter.Warning("forged", "label \x1b[2J\n[error] forged line");
  Engine::Log::SetConsoleEnabled(true);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].text, "label \\x1b[2J\\n[error] forged line");
}

// A batch counted elsewhere (refusals the net library tallied) is one call, not one a line.
TEST_F(LogLimiterTest, ABatchCountsAsThatManyLines) {
  EXPECT_TRUE(limiter.Write(Engine::LogLevel::Info, "refused", "key refused", 500));
  EXPECT_FALSE(limiter.Write(Engine::LogLevel::Info, "refused", "key refused", 250));
  EXPECT_EQ(limiter.Seen("refused"), 750);
  limiter.Flush();
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_NE(capture.Lines()[1].text.find("refused: 749 more like it"), std::string::npos) << capture.Dump();
}

}  // namespace
