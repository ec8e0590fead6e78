// The manager's thread over real loopback sockets, counted by its own wake-up counter: an idle
// link wakes it for its timers and the peer's datagrams only, and with the caller receiving it
// sleeps through a stream whose acks the caller's polls take in, while it still keeps the link's
// time-outs: a peer that talks is never timed out while the caller pauses, a silent one is.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/net/NetManager.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::ConnectionState;
using Net::DeliveryMethod;
using NetTest::Recorder;

// Polls the managers every p_periodMs until the condition holds or p_maxMs of wall time pass.
bool PollUntil(std::initializer_list<Net::NetManager*> p_managers, const std::function<bool()>& p_condition,
               int p_maxMs, int p_periodMs = 1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(p_maxMs);
  while (std::chrono::steady_clock::now() < deadline) {
    for (Net::NetManager* manager : p_managers) manager->PollEvents();
    if (p_condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(p_periodMs));
  }
  return p_condition();
}

void PollFor(std::initializer_list<Net::NetManager*> p_managers, int p_ms, int p_periodMs = 1) {
  PollUntil(
      p_managers, [] { return false; }, p_ms, p_periodMs);
}

struct WakeUps : ::testing::Test {
  Recorder serverEvents;
  Recorder clientEvents;
  Net::NetManager server{&serverEvents};
  Net::NetManager client{&clientEvents};

  std::shared_ptr<Net::NetPeer> Connect() {
    EXPECT_TRUE(server.Start());
    EXPECT_TRUE(client.Start());
    auto peer = client.Connect("127.0.0.1", server.LocalPort(), "key");
    EXPECT_NE(peer, nullptr);
    EXPECT_TRUE(PollUntil(
        {&server, &client}, [&] { return !clientEvents.connected.empty() && !serverEvents.connected.empty(); }, 5000));
    return peer;
  }
};

TEST_F(WakeUps, AnIdleLinkWakesTheThreadForItsTimersAndThePeersDatagramsOnly) {
  ASSERT_NE(Connect(), nullptr);
  PollFor({&server, &client}, 1200);
  const std::uint64_t clientBefore = client.ThreadWakeUps();
  const std::uint64_t serverBefore = server.ThreadWakeUps();
  PollFor({&server, &client}, 2000);
  // Per side and second: its ping, the peer's ping, the pong, and the MTU checks of the first
  // seconds. A 15 ms tick alone woke the thread 66 times a second.
  EXPECT_LE(client.ThreadWakeUps() - clientBefore, 30u);
  EXPECT_LE(server.ThreadWakeUps() - serverBefore, 30u);
  EXPECT_GT(client.ThreadWakeUps(), clientBefore);  // the counter counts
  EXPECT_TRUE(clientEvents.disconnected.empty());
  EXPECT_TRUE(serverEvents.disconnected.empty());
}

TEST_F(WakeUps, WithTheCallerReceivingTheThreadSleepsThroughAStreamThatIsFullyAcknowledged) {
  client.CallerReceives(true);
  auto peer = Connect();
  ASSERT_NE(peer, nullptr);
  PollFor({&server, &client}, 300);  // past the first-send hold
  std::vector<std::shared_ptr<Net::NetPeer>> serverPeers;
  server.GetPeers(serverPeers, ConnectionState::Connected);
  ASSERT_EQ(serverPeers.size(), 1u);

  const std::uint64_t before = client.ThreadWakeUps();
  constexpr int kMessages = 200;
  const std::vector<std::uint8_t> frame(480, 0x5A);
  const std::vector<std::uint8_t> command = {0x36, 1};
  for (int i = 0; i < kMessages; ++i) {
    ASSERT_TRUE(peer->Send(frame.data(), frame.size(), DeliveryMethod::ReliableOrdered));
    if (i % 20 == 0) {
      ASSERT_TRUE(serverPeers[0]->Send(command.data(), command.size(), DeliveryMethod::ReliableOrdered));
    }
    PollFor({&server, &client}, 5, 5);  // the capture's 5 ms period
  }
  ASSERT_TRUE(PollUntil(
      {&server, &client},
      [&] {
        return serverEvents.received.size() == kMessages && peer->Statistics().ReliableAcknowledged == kMessages &&
               serverPeers[0]->Statistics().ReliableAcknowledged == kMessages / 20;
      },
      3000, 5));
  // About a second of streaming: the thread's own pings and MTU checks, not one per ack.
  EXPECT_LE(client.ThreadWakeUps() - before, 15u);
  EXPECT_EQ(clientEvents.received.size(), static_cast<std::size_t>(kMessages / 20));
}

TEST_F(WakeUps, WithTheCallerReceivingATalkingPeerOutlivesAPauseOfTheCallerAndASilentOneTimesOut) {
  Net::NetConfig quick;  // keeps the test short: the defaults are 1000 and 5000 ms
  quick.PingInterval = 100;
  quick.DisconnectTimeout = 600;
  client.Config(quick);
  server.Config(quick);
  client.CallerReceives(true);
  auto peer = Connect();
  ASSERT_NE(peer, nullptr);

  // The caller stops polling for more than twice the time-out while the peer keeps pinging: the
  // thread takes in what waits whenever it wakes for a timer, so the link stays up.
  PollFor({&server}, 1500);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Connected);
  PollFor({&server, &client}, 100);
  EXPECT_TRUE(clientEvents.disconnected.empty());
  EXPECT_TRUE(serverEvents.disconnected.empty());

  server.Stop(false);  // gone without a word
  ASSERT_TRUE(PollUntil(
      {&client}, [&] { return !clientEvents.disconnected.empty(); }, 3000));
  EXPECT_EQ(clientEvents.disconnected[0].reason, Net::DisconnectReason::Timeout);
}

}  // namespace
