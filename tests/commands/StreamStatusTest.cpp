// The phone's status line: the backlog (audio kept on the phone while the link has no room) and
// what was dropped from it show once there is any, and not before.
#include <gtest/gtest.h>

#include "cli/StreamLoop.h"

namespace {

TEST(StreamStatus, ShowsTheBacklogAndItsDropsOnlyOnceThereAreAny) {
  struct Case {
    int backlogMs;
    long long dropped;
    const char* tail;  // what the line ends with
  };
  const Case cases[] = {
      {0, 0, "| rtt 3 ms"},
      {250, 0, "| rtt 3 ms | backlog 250 ms"},
      {500, 4800, "| rtt 3 ms | backlog 500 ms, 4800 samples dropped"},
      {0, 96, "| rtt 3 ms | backlog 0 ms, 96 samples dropped"},
  };
  for (const Case& c : cases) {
    Cli::StreamStatus status;
    status.frames = 12;
    status.samples = 9600;
    status.rttMs = 3;
    status.backlogMs = c.backlogMs;
    status.backlogDropped = c.dropped;
    const std::string line = Cli::FormatStatus(status);
    const std::string tail = c.tail;
    ASSERT_GE(line.size(), tail.size()) << line;
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    EXPECT_NE(line.find("12 frames, 9600 samples"), std::string::npos) << line;
  }
}

}  // namespace
