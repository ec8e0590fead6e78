// The link through the fault relay: a lossy, duplicating, reordering, jittery path still delivers
// every sample in order, and a path that goes silent is noticed by both ends.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/net/NetSettings.h"
#include "tests/console-sim/RelayFixture.h"

using Testing::Encoded;
using Testing::NetworkMessageType;
using Testing::RelayCounts;
using Testing::RelayTest;
using Testing::Tone;

namespace {

// Seconds of streaming: 5 keeps the test within about 10 s with the connection and the repeats
// of the last frames (more under load); bench/link-under-loss.sh sets more.
double StreamSeconds() {
  const char* text = std::getenv("COMPANION_RELAY_SECONDS");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0 ? seconds : 5.0;
}

TEST_F(RelayTest, AFaultyPathDeliversEverySampleInOrder) {
  StartSim(Options());
  StartRelay({"--loss", "0.2", "--duplicate", "0.05", "--reorder", "0.1", "--jitter-ms", "50", "--seed", "17"});
  auto& phone = PhoneThroughRelay();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }, 8.0));

  // 20 ms of samples every 20 ms of wall time, as the capture delivers them.
  constexpr int kChunk = 960;
  const int chunks = static_cast<int>(StreamSeconds() * 48000 / kChunk);
  const std::vector<float> tone = Tone(chunks * kChunk, 440.0);
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < chunks; ++i) {
    const std::vector<float> chunk(tone.begin() + i * kChunk, tone.begin() + (i + 1) * kChunk);
    ASSERT_EQ(phone.SendAudio(chunk), 1) << "chunk " << i;
    next += std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < next) PumpFrames(1);
  }
  const auto sent = Encoded(tone);
  ASSERT_TRUE(PumpUntil([&] { return Recorded(1).size() >= sent.size(); }, 8.0))
      << Recorded(1).size() << " of " << sent.size() << " samples arrived";
  EXPECT_EQ(Recorded(1), sent);
  const auto report = PhoneReport(0);
  EXPECT_EQ(report.malformedFrames, 0);
  EXPECT_EQ(report.repeatedFrames, 0);
  EXPECT_TRUE(phone.client->IsConnected());

  // The faults really happened, in both directions' worth of traffic.
  const RelayCounts counts = StopRelay();
  EXPECT_GT(counts.dropped, counts.received / 10);
  EXPECT_GT(counts.duplicated, 0);
  EXPECT_GT(counts.heldBack, 0);
}

TEST_F(RelayTest, APathThatGoesSilentIsNoticedByBothEndsWithinTheTimeOut) {
  StartSim(Options());
  StartRelay({});
  auto& phone = PhoneThroughRelay();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  ASSERT_EQ(sim->ConnectedPhones(), 1);
  phone.SendAudio(Tone(4800));

  relay->Signal(SIGUSR1);
  ASSERT_TRUE(relay->WaitFor("silent", std::chrono::seconds(2)));
  // The library's time-out, and a second for the frame loop to report it.
  const double timeout = Net::NetConfig{}.DisconnectTimeout / 1000.0 + 1.0;
  EXPECT_TRUE(PumpUntil([&] { return phone.disconnections == 1 && sim->ConnectedPhones() == 0; }, timeout))
      << "phone disconnections " << phone.disconnections << ", console phones " << sim->ConnectedPhones();
  EXPECT_FALSE(phone.client->IsConnected());
  EXPECT_TRUE(PhoneReport(0).disconnectedAt.has_value());
}

}  // namespace
