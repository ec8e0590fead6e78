// The link through the fault relay: a lossy, duplicating, reordering, jittery path still delivers
// every sample in order, and a path that goes silent is noticed by both ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/engine/Behaviour.h"
#include "platform/net/NetSettings.h"
#include "tests/console-sim/ConsoleSimFixture.h"
#include "tools/udp-relay/UdpRelay.h"

using Testing::ConsoleSimTest;
using Testing::Encoded;
using Testing::NetworkMessageType;
using Testing::Tone;

namespace {

// Forwards the relay's traffic once a frame, in the frame loop the phone and the console share.
class RelayPump final : public Engine::Behaviour {
 public:
  void Update() override {
    if (relay) relay->Poll();
  }
  UdpRelay::Relay* relay = nullptr;
};

// Seconds of streaming: 6 keeps the test within 10 s with the connection and the last repeats;
// bench/link-under-loss.sh sets more.
double StreamSeconds() {
  const char* text = std::getenv("COMPANION_RELAY_SECONDS");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0 ? seconds : 6.0;
}

class RelayTest : public ConsoleSimTest {
 protected:
  void StartRelay(UdpRelay::RelayOptions p_options) {
    p_options.targetPort = sim->Port();
    relay = std::make_unique<UdpRelay::Relay>(p_options);
    std::string error;
    ASSERT_TRUE(relay->Start(&error)) << error;
    pump = Engine::GameObject::Create("relay")->AddComponent<RelayPump>();
    pump->relay = relay.get();
  }
  Testing::TestPhone& PhoneThroughRelay() {
    Testing::TestPhone& phone = NewPhone();
    phone.Connect(relay->Port(), Testing::kCode, Testing::TestKeys());
    EXPECT_TRUE(PumpUntil([&] { return phone.client->IsConnected(); }, 8.0));
    return phone;
  }
  ~RelayTest() override {
    if (pump) pump->relay = nullptr;
  }

  std::unique_ptr<UdpRelay::Relay> relay;
  RelayPump* pump = nullptr;
};

TEST_F(RelayTest, AFaultyPathDeliversEverySampleInOrder) {
  StartSim(Options());
  UdpRelay::RelayOptions faults;
  faults.loss = 0.20;
  faults.duplicate = 0.05;
  faults.reorder = 0.10;
  faults.jitterMs = 50;
  faults.seed = 17;
  StartRelay(faults);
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
  const UdpRelay::RelayCounters counters = relay->Counters();
  EXPECT_GT(counters.dropped, counters.received / 10);
  EXPECT_GT(counters.duplicated, 0u);
  EXPECT_GT(counters.reordered, 0u);
}

TEST_F(RelayTest, APathThatGoesSilentIsNoticedByBothEndsWithinTheTimeOut) {
  StartSim(Options());
  StartRelay({});
  auto& phone = PhoneThroughRelay();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  ASSERT_EQ(sim->ConnectedPhones(), 1);
  phone.SendAudio(Tone(4800));

  relay->Silent(true);
  // The library's time-out, and a second for the frame loop to report it.
  const double timeout = Net::NetConfig{}.DisconnectTimeout / 1000.0 + 1.0;
  EXPECT_TRUE(PumpUntil([&] { return phone.disconnections == 1 && sim->ConnectedPhones() == 0; }, timeout))
      << "phone disconnections " << phone.disconnections << ", console phones " << sim->ConnectedPhones();
  EXPECT_FALSE(phone.client->IsConnected());
  EXPECT_TRUE(PhoneReport(0).disconnectedAt.has_value());
}

}  // namespace
