// The phone's voice over a bad Wi-Fi: through the relay at 20 % loss and 20-60 ms of delay, a
// sealed stream from the phone's game client reaches the console sample for sample (no backlog
// budget), and the audio waiting on the phone stays bounded instead of growing with the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/console-sim/VoiceThroughRelay.h"

using Testing::Encoded;
using Testing::VoiceStream;
using Testing::VoiceThroughRelayTest;

namespace {

TEST_F(VoiceThroughRelayTest, TwentyPercentLossDeliversEverySampleWithABoundedBacklog) {
  StartSim(Options());
  StartRelay({"--loss", "0.2", "--delay-ms", "20", "--jitter-ms", "40", "--seed", "19"});
  ConnectGameClient();

  const VoiceStream stream = Stream(10.0, 3.0);
  const auto& received = *sim->Samples(1);
  ASSERT_EQ(received.size(), stream.tone.size()) << "the phone still holds " << game->BacklogMs() << " ms";
  EXPECT_EQ(received, Encoded(stream.tone));
  EXPECT_EQ(stream.backlogDropped, 0);
  EXPECT_EQ(stream.windowDropped, 0);
  EXPECT_EQ(game->BacklogSamples(), 0);
  // Bounded: the last seconds hold no more than the first ones plus a few frames' worth, where a
  // backlog that grows with the stream would hold seconds by then (a third of the audio at this
  // loss without fast resends).
  const int half = stream.Windows() / 2;
  const int early = stream.LargestBacklogMs(0, half);
  const int late = stream.LargestBacklogMs(half, stream.Windows());
  EXPECT_LE(late, early + 500) << "largest backlog " << early << " ms in the first half, " << late
                               << " ms in the second";
  EXPECT_LE(late, 1000);

  const auto report = PhoneReport(0);
  EXPECT_EQ(report.malformedFrames, 0);
  EXPECT_EQ(report.repeatedFrames, 0);
  const Testing::RelayCounts counts = StopRelay();
  EXPECT_GT(counts.dropped, counts.received / 10);  // the loss really happened
}

}  // namespace

// The measurement behind docs/performance.md ("The link under loss"), not a CI test:
// bench/voice-under-loss.sh runs it for each loss share. It prints one table row.
TEST_F(VoiceThroughRelayTest, DISABLED_MeasureTheVoiceUnderLoss) {
  const char* lossText = std::getenv("COMPANION_LOSS");
  const char* secondsText = std::getenv("COMPANION_RELAY_SECONDS");
  const double loss = lossText ? std::atof(lossText) : 0.2;
  const double seconds = secondsText && std::atof(secondsText) > 0 ? std::atof(secondsText) : 30.0;
  StartSim(Options());
  StartRelay({"--loss", std::to_string(loss), "--delay-ms", "20", "--jitter-ms", "40", "--seed", "19"});
  ConnectGameClient();
  if (const char* frame = std::getenv("COMPANION_FRAME_SAMPLES")) game->LossyFrameSamples = std::atoi(frame);

  const VoiceStream stream = Stream(seconds, 10.0);
  std::vector<double> late = stream.lateMs;
  int inTime = 0;
  for (double& ms : late) {
    if (ms < 0) ms = 1e9;  // never arrived
    if (ms <= 300.0) ++inTime;
  }
  std::sort(late.begin(), late.end());
  const auto at = [&](double p_share) {
    return late[static_cast<std::size_t>(p_share * static_cast<double>(late.size() - 1))];
  };
  const int half = stream.Windows() / 2;
  const auto statistics = transport->Manager()->FirstPeer()->Statistics();
  std::printf("| %4.0f %% | %6.2f %% | %6.2f %% | %7.1f | %7.1f | %5d | %5d | %7llu | %7llu | %7llu |\n", loss * 100,
              100.0 * inTime / stream.Windows(), 100.0 * stream.arrivedAtEnd / stream.Windows(), at(0.5), at(0.99),
              stream.LargestBacklogMs(0, half), stream.LargestBacklogMs(half, stream.Windows()),
              static_cast<unsigned long long>(statistics.ReliableSent),
              static_cast<unsigned long long>(statistics.ReliableResent),
              static_cast<unsigned long long>(statistics.ReliableFastResent));
  EXPECT_EQ(*sim->Samples(1), Encoded(stream.tone));
  StopRelay();
}
