// The protocol's timers as due times: hosts that tick only when something is due (as the
// manager's thread does) still hold and resend, repeat, ping and time out when the protocol says,
// and an idle link ticks for its pings only; the acks of what one poll brought go out as one.
#include <gtest/gtest.h>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::DeliveryMethod;
using Net::Protocol::PropertyOf;
using NetTest::Bytes;
using NetTest::Pair;

constexpr std::int64_t kMs = 1000;

struct DueTimers : ::testing::Test {
  DueTimers() {
    pair.client->tickWhenDue = true;
    pair.server->tickWhenDue = true;
  }
  std::vector<NetTest::Datagram> FromClient(int p_property) const {
    return pair.network.SentBetween(pair.clientAddress, pair.serverAddress, p_property);
  }
  Pair pair;
};

TEST_F(DueTimers, TheFirstSendWaitsForItsHoldAndALostPacketIsResentAfterTheResendDelay) {
  auto peer = pair.ConnectAndWait();
  const std::int64_t connectedUs = pair.network.NowUs();
  bool dropped = false;
  pair.network.SetDropFilter(pair.clientAddress, pair.serverAddress, [&](const Bytes& p_datagram) {
    if (dropped || PropertyOf(p_datagram[0]) != Net::Protocol::Channeled) return false;
    dropped = true;
    return true;
  });
  const Bytes message = {1, 2, 3};
  ASSERT_TRUE(peer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.server->listener.received.empty(); }, 1000));

  const auto data = FromClient(Net::Protocol::Channeled);
  ASSERT_EQ(data.size(), 2u);
  // The console has not used the channel: the first send waits 250 ms after the connection.
  EXPECT_GE(data[0].timeUs - connectedUs, 250 * kMs);
  EXPECT_LE(data[0].timeUs - connectedUs, 252 * kMs);
  // No round trip measured yet: the resend delay is 27 ms.
  EXPECT_GE(data[1].timeUs - data[0].timeUs, 27 * kMs);
  EXPECT_LE(data[1].timeUs - data[0].timeUs, 28 * kMs);
  EXPECT_EQ(pair.server->listener.received[0].bytes, message);
}

TEST_F(DueTimers, AnUnacknowledgedReliableSequencedPacketRepeatsEveryLogicTick) {
  auto peer = pair.ConnectAndWait();
  pair.network.Run(300);
  pair.network.SetDropFilter(pair.serverAddress, pair.clientAddress,
                             [](const Bytes& p_datagram) { return PropertyOf(p_datagram[0]) == Net::Protocol::Ack; });
  const std::size_t before = FromClient(Net::Protocol::Channeled).size();
  const Bytes message = {7};
  ASSERT_TRUE(peer->Send(message.data(), message.size(), DeliveryMethod::ReliableSequenced));
  pair.network.Run(150);
  // The first transmission, then one repeat per 15 ms tick (the first one may come sooner: the
  // record's last tick was a while ago).
  const std::size_t sent = FromClient(Net::Protocol::Channeled).size() - before;
  EXPECT_GE(sent, 10u);
  EXPECT_LE(sent, 12u);
}

TEST_F(DueTimers, ASilentPeerIsPingedAndTimedOutFiveSecondsAfterItsLastPacket) {
  pair.ConnectAndWait();
  pair.network.Run(2500);
  pair.server->online = false;
  const auto heard = pair.network.SentBetween(pair.serverAddress, pair.clientAddress);
  ASSERT_FALSE(heard.empty());
  const std::int64_t lastHeardUs = heard.back().timeUs;
  const std::size_t pingsBefore = FromClient(Net::Protocol::Ping).size();

  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 7000));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, Net::DisconnectReason::Timeout);
  const std::int64_t silenceUs = pair.network.NowUs() - lastHeardUs;
  EXPECT_GT(silenceUs, 5000 * kMs);
  EXPECT_LE(silenceUs, 5002 * kMs);
  // Its keep-alive went on meanwhile, once a second.
  EXPECT_GE(FromClient(Net::Protocol::Ping).size() - pingsBefore, 4u);
}

TEST_F(DueTimers, AnIdleLinkTicksForItsPingsOnly) {
  pair.ConnectAndWait();
  pair.network.Run(1000);
  const int clientTicks = pair.client->ticks;
  const int serverTicks = pair.server->ticks;
  const std::size_t pings = FromClient(Net::Protocol::Ping).size();
  pair.network.Run(10000);
  // A fixed 15 ms tick would have run 666 times; the pings (with the RTT reset and the MTU
  // checks on the same beat) need about one a second.
  EXPECT_LE(pair.client->ticks - clientTicks, 20);
  EXPECT_LE(pair.server->ticks - serverTicks, 20);
  EXPECT_GE(FromClient(Net::Protocol::Ping).size() - pings, 9u);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
  EXPECT_TRUE(pair.server->listener.disconnected.empty());
}

TEST_F(DueTimers, WhatOnePollBringsIsAcknowledgedWithOneAck) {
  auto peer = pair.ConnectAndWait();
  pair.network.Run(300);
  const std::int64_t startUs = pair.network.NowUs();
  const Bytes message = {1};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(peer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  EXPECT_EQ(FromClient(Net::Protocol::Channeled).size(), 3u);  // three datagrams, arriving together
  pair.network.Run(1);
  ASSERT_EQ(pair.server->listener.received.size(), 3u);
  std::vector<NetTest::Datagram> acks;
  for (const auto& ack : pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::Ack)) {
    if (ack.timeUs > startUs) acks.push_back(ack);
  }
  ASSERT_EQ(acks.size(), 1u);
  ASSERT_EQ(acks[0].bytes.size(), 13u);
  EXPECT_EQ(acks[0].bytes[4], 0x07);  // sequences 0, 1 and 2
  EXPECT_EQ(peer->Statistics().ReliableAcknowledged, 3u);
}

}  // namespace
