// Each delivery method's guarantee over a link with 10 % loss, duplication, reordering and
// latency, pumped in memory on a manual clock; fragmentation, size limits and resend pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::DeliveryMethod;
using NetTest::Bytes;
using NetTest::Pair;

// The fixed seed is meant to give a run the same losses and delays again, so that a failure can be
// repeated. Callers pass different seeds to get different patterns.
Net::LinkSimulation BadLink(std::uint32_t p_seed) {
  Net::LinkSimulation link;
  link.LossPercent = 10;
  link.DuplicatePercent = 10;
  link.ReorderPercent = 10;
  link.MinLatencyMs = 1;
  link.MaxLatencyMs = 15;
  link.Seed = p_seed;
  return link;
}

// Message i: its index in the first 4 bytes, then a pattern; sizes vary with i.
Bytes Message(int p_index, std::size_t p_size) {
  // At least four bytes are needed to hold the index. The index also seeds the pattern, so bytes
  // mixed up between two messages would show in a comparison.
  Bytes bytes = NetTest::Pattern(std::max<std::size_t>(p_size, 4), static_cast<std::uint32_t>(p_index));
  Net::Wire::WriteI32(bytes.data(), p_index);
  return bytes;
}

// Needs at least four bytes, which Message guarantees.
int IndexOf(const Bytes& p_bytes) { return Net::Wire::ReadI32(p_bytes.data()); }

// Connects over a clean link and makes the link bad afterwards, so the tests judge delivery and
// not the handshake. If the connection fails, the assertion in SetUp keeps the test body from
// running with a null peer.
struct Lossy : ::testing::Test {
  void SetUp() override {
    peer = pair.ConnectAndWait();
    ASSERT_NE(peer, nullptr);
    pair.network.SetLinks(pair.clientAddress, pair.serverAddress, BadLink(42));
    pair.network.RecordDatagrams(false);
  }

  // Sends p_count messages, a few per millisecond, then lets the link settle (until the
  // condition holds, for reliable methods).
  std::vector<Bytes> SendMany(DeliveryMethod p_method, int p_count, std::size_t p_maxSize, int p_settleMs = 3000) {
    std::vector<Bytes> sent;
    for (int i = 0; i < p_count; ++i) {
      // Sizes run from 4 up to p_maxSize, which must be greater than 3. With 4160, message 112 has
      // 4148 bytes and message 113 wraps round to 28, so large and small messages follow each
      // other.
      const std::size_t size = 4 + static_cast<std::size_t>(i * 37) % (p_maxSize - 3);
      sent.push_back(Message(i, size));
      // An ASSERT can't be used here, because it returns without a value and this method returns a
      // vector.
      EXPECT_TRUE(peer->Send(sent.back().data(), sent.back().size(), p_method)) << i;
      if (i % 3 == 2) pair.network.Run(1);
    }
    // ReliableSequenced is left out on purpose: it may skip older messages, so waiting for the
    // full count could run to the time limit.
    const bool reliable = p_method == DeliveryMethod::ReliableOrdered || p_method == DeliveryMethod::ReliableUnordered;
    // The result is not checked here. If the time runs out, the callers' comparison of the counts
    // fails.
    if (reliable) pair.network.RunUntil([&] { return Received().size() >= sent.size(); }, 60000);
    pair.network.Run(p_settleMs);  // late duplicates would show up now
    return sent;
  }

  // Refers to the server's live list, so it grows while the network runs and must be read again
  // after each run.
  const std::vector<NetTest::ReceivedMessage>& Received() const { return pair.server->listener.received; }

  Pair pair;
  std::shared_ptr<Net::NetPeer> peer;
};

TEST_F(Lossy, ReliableOrderedDeliversEveryMessageOnceInOrder) {
  const auto sent = SendMany(DeliveryMethod::ReliableOrdered, 600, 4160);
  ASSERT_EQ(Received().size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(Received()[i].bytes, sent[i]) << "message " << i;
    EXPECT_EQ(Received()[i].method, DeliveryMethod::ReliableOrdered);
  }
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
}

TEST_F(Lossy, AudioSizedMessagesArriveWhole) {
  std::vector<Bytes> sent;
  for (int i = 0; i < 200; ++i) {
    // With the 498 bytes per fragment that the fragment limit test below assumes, 4160 bytes need
    // nine fragments. Losing one of them must not lose or damage the message.
    sent.push_back(Message(i, 4160));
    ASSERT_TRUE(peer->Send(sent.back().data(), sent.back().size(), DeliveryMethod::ReliableOrdered));
    pair.network.Run(10);  // a frame of audio every 10 ms
  }
  pair.network.Run(3000);
  ASSERT_EQ(Received().size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(Received()[i].bytes, sent[i]) << i;
}

TEST_F(Lossy, ReliableUnorderedDeliversEveryMessageExactlyOnce) {
  const auto sent = SendMany(DeliveryMethod::ReliableUnordered, 600, 1400);
  ASSERT_EQ(Received().size(), sent.size());
  std::set<int> seen;
  for (const auto& message : Received()) {
    const int index = IndexOf(message.bytes);
    // The insertion fails for an index already seen. Together with the equal counts above, this
    // proves that each message came exactly once, in whatever order.
    ASSERT_TRUE(seen.insert(index).second) << "duplicate " << index;
    ASSERT_EQ(message.bytes, sent[static_cast<std::size_t>(index)]);
  }
}

TEST_F(Lossy, SequencedDeliversOnlyNewerMessages) {
  const auto sent = SendMany(DeliveryMethod::Sequenced, 600, 500);
  ASSERT_FALSE(Received().empty());
  EXPECT_LT(Received().size(), sent.size());  // some were lost and stay lost
  // Starting at -1 lets message 0 pass. The strict comparison below rejects repeats as well as
  // late messages.
  int last = -1;
  for (const auto& message : Received()) {
    const int index = IndexOf(message.bytes);
    ASSERT_GT(index, last);
    ASSERT_EQ(message.bytes, sent[static_cast<std::size_t>(index)]);
    EXPECT_EQ(message.method, DeliveryMethod::Sequenced);
    last = index;
  }
}

TEST_F(Lossy, ReliableSequencedAlwaysDeliversTheLatest) {
  const auto sent = SendMany(DeliveryMethod::ReliableSequenced, 300, 500);
  ASSERT_FALSE(Received().empty());
  int last = -1;
  for (const auto& message : Received()) {
    const int index = IndexOf(message.bytes);
    ASSERT_GT(index, last);
    ASSERT_EQ(message.bytes, sent[static_cast<std::size_t>(index)]);
    last = index;
  }
  // Gaps are allowed, but the last message sent must arrive, since nothing newer replaces it.
  EXPECT_EQ(last, 299);
}

TEST_F(Lossy, UnreliableDeliversIntactMessagesOrNothing) {
  const auto sent = SendMany(DeliveryMethod::Unreliable, 600, 500);
  ASSERT_FALSE(Received().empty());
  for (const auto& message : Received()) {
    // Order and repeats are not checked, because this method promises neither. What does arrive
    // must match the message it claims to be.
    ASSERT_EQ(message.bytes, sent[static_cast<std::size_t>(IndexOf(message.bytes))]);
    EXPECT_EQ(message.method, DeliveryMethod::Unreliable);
  }
}

TEST_F(Lossy, LargeMessagesOfBothReliableMethods) {
  for (DeliveryMethod method : {DeliveryMethod::ReliableOrdered, DeliveryMethod::ReliableUnordered}) {
    // Without this, the message of the first method would satisfy the wait and spoil the count of
    // the second.
    pair.server->listener.received.clear();
    // 65539 bytes make 132 fragments of up to 498 bytes. That is more than the 64 packets of a
    // reliable window, so the window must move on several times before the message is whole.
    const Bytes big = Message(7, 64 * 1024 + 3);
    ASSERT_TRUE(peer->Send(big.data(), big.size(), method));
    ASSERT_TRUE(pair.network.RunUntil([&] { return !Received().empty(); }, 20000));
    // Gives a second copy time to appear before the count is checked.
    pair.network.Run(500);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].bytes, big);
    EXPECT_EQ(Received()[0].method, method);
  }
}

TEST(DeliveryTest, BothDirectionsAtOnce) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  auto serverPeer = pair.ServerPeer();
  pair.network.SetLinks(pair.clientAddress, pair.serverAddress, BadLink(7));
  // Both sides send on the same channel at the same time, so the data of one direction shares the
  // bad link with the acks for the other. The sizes differ in the two directions, and many need
  // several fragments.
  for (int i = 0; i < 300; ++i) {
    const Bytes up = Message(i, 100 + static_cast<std::size_t>(i) * 13 % 3000);
    const Bytes down = Message(i, 50 + static_cast<std::size_t>(i) * 29 % 2000);
    ASSERT_TRUE(peer->Send(up.data(), up.size(), DeliveryMethod::ReliableOrdered));
    ASSERT_TRUE(serverPeer->Send(down.data(), down.size(), DeliveryMethod::ReliableOrdered));
    pair.network.Run(2);
  }
  pair.network.Run(3000);
  ASSERT_EQ(pair.server->listener.received.size(), 300u);
  ASSERT_EQ(pair.client->listener.received.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(IndexOf(pair.server->listener.received[static_cast<std::size_t>(i)].bytes), i);
    EXPECT_EQ(IndexOf(pair.client->listener.received[static_cast<std::size_t>(i)].bytes), i);
  }
}

TEST(DeliveryTest, OverSizeUnreliableAndSequencedSendsAreRefused) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  struct Case {
    DeliveryMethod method;
    std::size_t limit;
  };
  // Each method is tried exactly at its limit and one byte above it. These methods don't split a
  // message, so one that is too long is refused at Send.
  for (const Case& c : {Case{DeliveryMethod::Unreliable, 507}, Case{DeliveryMethod::Sequenced, 504},
                        Case{DeliveryMethod::ReliableSequenced, 504}}) {
    const Bytes fits(c.limit, 0x11);
    const Bytes tooBig(c.limit + 1, 0x22);
    EXPECT_TRUE(peer->Send(fits.data(), fits.size(), c.method)) << Net::ToString(c.method);
    EXPECT_FALSE(peer->Send(tooBig.data(), tooBig.size(), c.method)) << Net::ToString(c.method);
  }
  pair.network.Run(500);
  // The refused messages are filled with 0x22, so this shows that not even a part of them was
  // sent.
  for (const auto& message : pair.server->listener.received) EXPECT_EQ(message.bytes[0], 0x11);
  EXPECT_EQ(pair.server->listener.received.size(), 3u);
}

TEST(DeliveryTest, MessageNeedingMoreThan65535FragmentsIsRefused) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  // One byte more than 65535 full fragments, so 65536 would be needed, which a 16-bit fragment
  // count can't hold.
  const Bytes huge(65535u * 498u + 1u, 0x5A);
  EXPECT_FALSE(peer->Send(huge.data(), huge.size(), DeliveryMethod::ReliableOrdered));
  EXPECT_TRUE(peer->Send(huge.data(), 100, DeliveryMethod::ReliableOrdered));  // the peer still works
}

TEST(DeliveryTest, ResendsArePacedByTheRoundTripTime) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  // Lets the quarter second pass for which the first send on a channel may be held, so that it
  // doesn't mix with the resend times.
  pair.network.Run(300);
  Net::LinkSimulation dropAll;
  dropAll.LossPercent = 100;
  // Nothing from the client arrives, so no ack can stop the repeats, and the recorded packets are
  // one message sent again and again.
  pair.network.SetLink(pair.clientAddress, pair.serverAddress, dropAll);
  pair.network.Sent().clear();
  const Bytes message = {1, 2, 3};
  ASSERT_TRUE(peer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  pair.network.Run(200);
  auto sends = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Channeled);
  ASSERT_GE(sends.size(), 4u);
  // Zero-latency pings measured an RTT of 0: the delay is 25 ms, checked at each 15 ms tick.
  for (std::size_t i = 1; i < sends.size(); ++i) {
    const std::int64_t gap = sends[i].timeUs - sends[i - 1].timeUs;
    // A resend can't come before the 25 ms delay. It may come up to one tick later, and the upper
    // bound adds a further millisecond for the step of the clock.
    EXPECT_GE(gap, 25'000);
    EXPECT_LE(gap, 25'000 + 16'000);
  }

  // With 100 ms each way the average RTT grows and the resend delay with it (25 + 2.1 x RTT).
  Pair slow;
  Net::LinkSimulation latency;
  latency.MinLatencyMs = 100;
  latency.MaxLatencyMs = 100;
  // Set before connecting, so that the round trips are measured with the latency from the start.
  slow.network.SetLinks(slow.clientAddress, slow.serverAddress, latency);
  auto slowPeer = slow.ConnectAndWait();
  slow.network.Run(2500);
  // The average moves towards 200 ms as pings come in. This makes sure it has risen far enough for
  // the delay to differ clearly from the 25 ms above.
  ASSERT_GE(slowPeer->RoundTripTime(), 150);
  slow.network.SetLink(slow.clientAddress, slow.serverAddress, dropAll);
  slow.network.Sent().clear();
  ASSERT_TRUE(slowPeer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  slow.network.Run(1500);
  sends = slow.network.SentBetween(slow.clientAddress, slow.serverAddress, Net::Protocol::Channeled);
  ASSERT_GE(sends.size(), 2u);
  // A round trip of 200 ms gives 25 + 420 = 445 ms, so the 1500 ms run has room for a second send.
  // The comparison allows one millisecond of rounding.
  const double expected = 25 + 2.1 * slowPeer->RoundTripTime();
  EXPECT_GE(static_cast<double>(sends[1].timeUs - sends[0].timeUs), expected * 1000 - 1000);
}

TEST(DeliveryTest, FirstChanneledSendWaitsForTheRemoteOrAQuarterSecond) {
  // The remote sends first on the channel: our held send goes out right after its packet.
  Net::NetConfig console;
  // The server doesn't hold its own first send, so it can be the side that speaks first. The
  // setting is made before the connection exists.
  console.FirstSendHoldTime = 0;
  Pair pair;
  pair.server->host->Config(console);
  auto peer = pair.ConnectAndWait();
  const std::int64_t connectedAt = pair.network.NowUs();
  const Bytes message = {7};
  ASSERT_TRUE(peer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  pair.network.Run(50);
  // The client's send was accepted but is still held after 50 ms.
  EXPECT_TRUE(pair.server->listener.received.empty());
  ASSERT_TRUE(pair.ServerPeer()->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.server->listener.received.empty(); }, 100));
  // Less than 100 ms in total rules out that the quarter second ran out. It was the server's
  // packet that released the send.
  EXPECT_LT(pair.network.NowUs() - connectedAt, 100'000);

  // The remote stays silent on that channel: the send goes out about 250 ms after connecting.
  Pair quiet;
  auto quietPeer = quiet.ConnectAndWait();
  const std::int64_t quietConnectedAt = quiet.network.NowUs();
  ASSERT_TRUE(quietPeer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(quiet.network.RunUntil([&] { return !quiet.server->listener.received.empty(); }, 1000));
  // The hold is counted from the connection, not from the call to Send. The range around 250 ms
  // leaves room for the tick at which it is checked.
  EXPECT_GE(quiet.network.NowUs() - quietConnectedAt, 240'000);
  EXPECT_LE(quiet.network.NowUs() - quietConnectedAt, 280'000);
  // Later sends go out at once.
  const std::int64_t before = quiet.network.NowUs();
  // The hold applies once per connection and channel at most, as this second message shows. The 2
  // ms allowed are far less than the hold and also less than a 15 ms tick.
  ASSERT_TRUE(quietPeer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(quiet.network.RunUntil([&] { return quiet.server->listener.received.size() == 2; }, 100));
  EXPECT_LE(quiet.network.NowUs() - before, 2'000);
}

// Regression: a stream whose acks came late (a receiving thread not scheduled for a while) held
// more packets in flight than ever before, and each of them was a new allocation on the audio path.
TEST(DeliveryTest, LateAcksHoldManyPacketsInFlightWithoutNewOnes) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  pair.network.Run(300);
  const Bytes frame(480, 0x11);  // a 5 ms frame: one datagram
  ASSERT_TRUE(peer->Send(frame.data(), frame.size(), DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil([&] { return peer->Statistics().ReliableAcknowledged == 1; }, 100));
  const std::size_t made = pair.client->host->Pool().Made();

  Net::LinkSimulation lateAcks;
  lateAcks.MinLatencyMs = 200;
  lateAcks.MaxLatencyMs = 200;
  pair.network.SetLink(pair.serverAddress, pair.clientAddress, lateAcks);
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(peer->Send(frame.data(), frame.size(), DeliveryMethod::ReliableOrdered));
    pair.network.Run(1);
  }
  EXPECT_GE(peer->Statistics().WindowInUse, 30);
  EXPECT_EQ(pair.client->host->Pool().Made(), made);
  ASSERT_TRUE(pair.network.RunUntil([&] { return peer->Statistics().ReliableAcknowledged == 41; }, 2000));
  EXPECT_EQ(pair.server->listener.received.size(), 41u);
}

}  // namespace
