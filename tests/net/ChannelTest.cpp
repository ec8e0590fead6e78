// Channel state machines on their own: the reliable window, ack processing, in-order and
// unordered delivery, and the two sequenced kinds.
#include <gtest/gtest.h>

#include "platform/net/NetPacket.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/SequencedChannel.h"
#include "tests/net/NetTestSupport.h"

namespace {

using NetTest::Bytes;

// Stands in for the owner of a channel. It keeps whole copies of what the channel sends, but of
// delivered packets just the sequence number, read from the two bytes after the type byte.
// Clearing accept plays a receiver whose queue is full.
class Probe : public Net::ChannelHost {
 public:
  void Output(std::uint8_t* p_packet, std::size_t p_size) override { output.emplace_back(p_packet, p_packet + p_size); }
  void Deliver(const std::uint8_t* p_packet, std::size_t p_size, Net::DeliveryMethod) override {
    delivered.push_back(Net::Wire::ReadU16(p_packet + 1));
    (void)p_size;
  }
  bool CanAcceptData() const override { return accept; }
  Net::PacketPool& Pool() override { return pool; }

  // Sequence numbers of the data packets output since the last call.
  std::vector<int> TakeDataSequences() {
    // The low five bits of the first byte tell the packet type, so acks are skipped here. They are
    // still dropped by the clear below, so a test that wants to look at acks must read output
    // directly.
    std::vector<int> out;
    for (const Bytes& packet : output) {
      if ((packet[0] & 0x1F) == Net::Protocol::Channeled) out.push_back(Net::Wire::ReadU16(packet.data() + 1));
    }
    output.clear();
    return out;
  }

  Net::PacketPool pool;
  std::vector<Bytes> output;
  std::vector<int> delivered;
  bool accept = true;
};

// Makes an outgoing packet of a four-byte header and one payload byte. Just the type is set,
// because numbering the packet is the channel's task and is what the tests check.
Net::PacketPtr Queued(Net::PacketPool& p_pool) {
  Net::PacketPtr packet = p_pool.Get(5);
  packet->Data()[0] = Net::Protocol::Channeled;
  return packet;
}

// Builds an incoming packet: type, two-byte sequence number, channel, then one payload byte. The
// sequence isn't range-checked here, so tests can pass invalid ones such as 40000.
Bytes Data(int p_sequence, std::uint8_t p_channel) {
  Bytes packet = {0x01, 0, 0, p_channel, 0xAB};
  Net::Wire::WriteU16(packet.data() + 1, static_cast<std::uint16_t>(p_sequence));
  return packet;
}

// Builds an ack of a four-byte header and nine bytes of bits. A sequence sets the bit at its
// remainder by 64: 10 goes to byte 4 + 10 / 8 = 5, bit 2. The window start is written as given,
// even where it doesn't fit the bits, which lets a test make inconsistent acks.
Bytes ReliableAck(int p_windowStart, std::uint8_t p_channel, std::initializer_list<int> p_sequences) {
  Bytes ack(13, 0);
  ack[0] = 0x02;
  Net::Wire::WriteU16(ack.data() + 1, static_cast<std::uint16_t>(p_windowStart));
  ack[3] = p_channel;
  for (int sequence : p_sequences) ack[4 + (sequence % 64) / 8] |= static_cast<std::uint8_t>(1u << (sequence % 8));
  return ack;
}

TEST(ReliableChannelTest, SendsAtMostAWindowAndAdvancesOnAcks) {
  Net::ReliableChannel channel(2, true);
  Probe probe;
  for (int i = 0; i < 100; ++i) channel.Enqueue(Queued(probe.pool));
  channel.SendStep(0, 27, probe);
  const auto first = probe.TakeDataSequences();
  ASSERT_EQ(first.size(), 64u);
  EXPECT_EQ(first.front(), 0);
  EXPECT_EQ(first.back(), 63);

  // 1 and 2 acknowledged but not 0: the window waits at the gap, 1 and 2 are not repeated.
  Bytes gap = ReliableAck(0, 2, {1, 2});
  channel.ProcessAck(gap.data(), gap.size(), probe);
  // 30 ms exceeds the 27 ms resend delay, so the unacknowledged part of the window is repeated: 64
  // packets less the two acknowledged ones make 62.
  channel.SendStep(30'000, 27, probe);
  auto resent = probe.TakeDataSequences();
  EXPECT_EQ(resent.size(), 62u);
  EXPECT_EQ(std::count(resent.begin(), resent.end(), 1), 0);
  EXPECT_EQ(std::count(resent.begin(), resent.end(), 64), 0);  // nothing new fits yet

  // 0 acknowledged with 1 and 2 still set: the window jumps to 3 and three new packets go out.
  Bytes full = ReliableAck(0, 2, {0, 1, 2});
  channel.ProcessAck(full.data(), full.size(), probe);
  // One millisecond after the last resend, 3 to 63 are not yet due again. The window now covers 3
  // to 66, so just the three packets that have become eligible go out.
  channel.SendStep(31'000, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences(), (std::vector<int>{64, 65, 66}));
}

TEST(ReliableChannelTest, IgnoresMalformedAndStaleAcks) {
  Net::ReliableChannel channel(0, false);
  Probe probe;
  for (int i = 0; i < 3; ++i) channel.Enqueue(Queued(probe.pool));
  channel.SendStep(0, 27, probe);
  probe.TakeDataSequences();
  // All three acks carry the bits of the three packets in flight, so accepting one by mistake
  // would stop a resend below. The first is a byte short, the second has a window start beyond the
  // sequence range, and the third starts at 100 when nothing past 2 was sent.
  Bytes twelve = ReliableAck(0, 0, {0, 1, 2});
  twelve.pop_back();
  Bytes badWindow = ReliableAck(0, 0, {0, 1, 2});
  Net::Wire::WriteU16(badWindow.data() + 1, 40000);
  Bytes ahead = ReliableAck(100, 0, {0, 1, 2});
  for (const Bytes& ack : {twelve, badWindow, ahead}) channel.ProcessAck(ack.data(), ack.size(), probe);
  channel.SendStep(30'000, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences(), (std::vector<int>{0, 1, 2}));  // all still unacknowledged
  // The age runs from the first send at time 0. The resend at 30 ms does not restart it.
  EXPECT_EQ(channel.OldestUnackedAgeUs(40'000), 40'000);
}

TEST(ReliableChannelTest, RepeatsOnlyAfterTheResendDelay) {
  Net::ReliableChannel channel(2, true);
  Probe probe;
  channel.Enqueue(Queued(probe.pool));
  channel.SendStep(0, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences().size(), 1u);
  // One millisecond short of the delay nothing is sent, and exactly at the delay the packet is
  // repeated.
  channel.SendStep(26'000, 27, probe);
  EXPECT_TRUE(probe.TakeDataSequences().empty());
  channel.SendStep(27'000, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences().size(), 1u);
  // The wait counts from the latest send at 27 ms and uses the delay passed in this call: 73 ms
  // have gone by, less than 100. At 127 ms the full 100 have passed.
  channel.SendStep(100'000, 100, probe);
  EXPECT_TRUE(probe.TakeDataSequences().empty());
  channel.SendStep(127'000, 100, probe);
  EXPECT_EQ(probe.TakeDataSequences().size(), 1u);
}

TEST(ReliableChannelTest, OrderedDeliversInSequenceOrderOnce) {
  Net::ReliableChannel channel(2, true);
  Probe probe;
  // 3, 1 and 2 are held back until 0 arrives and releases all four. 5 then waits for 4, and the
  // repeats of 1 and 3 are not delivered again.
  for (int sequence : {3, 1, 1, 2, 0, 3, 5, 4}) {
    Bytes packet = Data(sequence, 2);
    channel.ProcessData(packet.data(), packet.size(), probe);
  }
  EXPECT_EQ(probe.delivered, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  channel.SendStep(0, 27, probe);
  ASSERT_EQ(probe.output.size(), 1u);  // the duplicates were acknowledged too, in one ack
}

TEST(ReliableChannelTest, UnorderedDeliversOnArrivalOnce) {
  Net::ReliableChannel channel(0, false);
  Probe probe;
  // 3 is delivered at once although 0 to 2 are missing. The second 3 and the second 1 are
  // recognized as repeats, so the channel has to remember what arrived.
  for (int sequence : {3, 1, 0, 3, 2, 1, 4}) {
    Bytes packet = Data(sequence, 0);
    channel.ProcessData(packet.data(), packet.size(), probe);
  }
  EXPECT_EQ(probe.delivered, (std::vector<int>{3, 1, 0, 2, 4}));
}

TEST(ReliableChannelTest, PacketsOutsideTheWindowAreDroppedWithoutAck) {
  Net::ReliableChannel channel(2, true);
  Probe probe;
  for (int sequence = 0; sequence < 70; ++sequence) {
    Bytes packet = Data(sequence, 2);
    channel.ProcessData(packet.data(), packet.size(), probe);
  }
  // Flushes the ack owed for the 70 valid packets. Without this step it would appear in the output
  // checked below and hide whether the bad packets caused one.
  channel.SendStep(0, 27, probe);
  probe.output.clear();
  probe.delivered.clear();
  // Older than the window start (6), too far ahead of the expected one (70), out of range.
  for (int sequence : {5, 70 + 65, 40000}) {
    Bytes packet = Data(sequence, 2);
    channel.ProcessData(packet.data(), packet.size(), probe);
  }
  channel.SendStep(0, 27, probe);
  EXPECT_TRUE(probe.output.empty());
  EXPECT_TRUE(probe.delivered.empty());
}

TEST(ReliableChannelTest, FullReceiveQueueLeavesPacketsUnacknowledged) {
  Net::ReliableChannel channel(2, true);
  Probe probe;
  // A refused packet must be neither acknowledged nor remembered as received. The missing ack
  // makes the sender repeat it, and the repeat is then delivered like a new packet.
  probe.accept = false;
  Bytes packet = Data(0, 2);
  channel.ProcessData(packet.data(), packet.size(), probe);
  channel.SendStep(0, 27, probe);
  EXPECT_TRUE(probe.output.empty());
  probe.accept = true;
  channel.ProcessData(packet.data(), packet.size(), probe);
  EXPECT_EQ(probe.delivered, (std::vector<int>{0}));
}

TEST(ReliableChannelTest, SequenceWrapsAt32768) {
  Net::ReliableChannel sender(2, true);
  Net::ReliableChannel receiver(2, true);
  Probe out;
  Probe in;
  int delivered = 0;
  // 600 rounds of 60 make 36000 packets, enough to pass 32768 once. 60 fits in the window of 64,
  // so a round is sent, delivered and acknowledged completely before the next begins. The wrap
  // falls inside round 546, which carries 32760 to 32767 and then 0 to 51, so the neighbour check
  // below sees it.
  for (int round = 0; round < 600; ++round) {
    for (int i = 0; i < 60; ++i) sender.Enqueue(Queued(out.pool));
    sender.SendStep(round * 100'000, 27, out);
    for (const Bytes& packet : out.output) {
      Bytes copy = packet;
      receiver.ProcessData(copy.data(), copy.size(), in);
    }
    out.output.clear();
    receiver.SendStep(0, 27, in);
    for (Bytes& ack : in.output) sender.ProcessAck(ack.data(), ack.size(), out);
    in.output.clear();
    delivered += static_cast<int>(in.delivered.size());
    for (std::size_t i = 1; i < in.delivered.size(); ++i) {
      ASSERT_EQ(in.delivered[i], (in.delivered[i - 1] + 1) % 32768);
    }
    in.delivered.clear();
  }
  EXPECT_EQ(delivered, 36000);
  // An age of 0 means that nothing is left waiting for an ack.
  EXPECT_EQ(sender.OldestUnackedAgeUs(0), 0);
}

TEST(SequencedChannelTest, DeliversOnlyNewerAndNeverAcknowledges) {
  Net::SequencedChannel channel(1, false);
  Probe probe;
  // 3 is delivered without waiting for 2, and 2 is then too old. The second 3 is no newer than the
  // last one, and 40000 lies outside the sequence range.
  for (int sequence : {1, 3, 2, 3, 4, 40000}) {
    Bytes packet = Data(sequence, 1);
    channel.ProcessData(packet.data(), packet.size(), probe);
  }
  EXPECT_EQ(probe.delivered, (std::vector<int>{1, 3, 4}));
  channel.SendStep(0, 27, probe);
  EXPECT_TRUE(probe.output.empty());
}

TEST(SequencedChannelTest, SendsEachPacketOnceNumberedFromOne) {
  Net::SequencedChannel channel(1, false);
  Probe probe;
  for (int i = 0; i < 3; ++i) channel.Enqueue(Queued(probe.pool));
  channel.SendStep(0, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences(), (std::vector<int>{1, 2, 3}));
  channel.SendStep(15'000, 27, probe);
  EXPECT_TRUE(probe.TakeDataSequences().empty());
  // Nothing is kept for a repeat, so the channel is empty after one flush.
  EXPECT_FALSE(channel.HasQueuedData());
}

TEST(SequencedChannelTest, ReliableSequencedRepeatsTheLatestUntilAcknowledged) {
  Net::SequencedChannel channel(3, true);
  Probe probe;
  for (int i = 0; i < 3; ++i) channel.Enqueue(Queued(probe.pool));
  channel.SendStep(0, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences(), (std::vector<int>{1, 2, 3}));
  channel.SendStep(15'000, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences(), (std::vector<int>{3}));  // every flush, not paced by RTT
  // The bytes are type, sequence 2 in little-endian order, and channel 3. An ack for 2 does not
  // settle 3, the latest packet, so the repeats continue until the second ack names 3.
  Bytes wrongAck = {0x02, 0x02, 0x00, 0x03};
  channel.ProcessAck(wrongAck.data(), wrongAck.size(), probe);
  channel.SendStep(30'000, 27, probe);
  EXPECT_EQ(probe.TakeDataSequences(), (std::vector<int>{3}));
  Bytes ack = {0x02, 0x03, 0x00, 0x03};
  channel.ProcessAck(ack.data(), ack.size(), probe);
  channel.SendStep(45'000, 27, probe);
  EXPECT_TRUE(probe.TakeDataSequences().empty());
  EXPECT_EQ(channel.OldestUnackedAgeUs(45'000), 0);
}

}  // namespace
