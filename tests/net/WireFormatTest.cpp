// The console's datagrams byte for byte: what our hosts put on the wire for each packet kind,
// and the reliable ack layouts built by a channel.
#include <gtest/gtest.h>

#include "platform/net/NetPacket.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/SequencedChannel.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::Protocol::RelativeSequence;
using NetTest::Bytes;
using NetTest::Pair;

// The expected tick fields come from the library's own writer, so these comparisons pin where the
// eight bytes stand; the literal bytes in the other fields pin the byte order.
Bytes TicksBytes(std::int64_t p_ticks) {
  Bytes out(8);
  Net::Wire::WriteI64(out.data(), p_ticks);
  return out;
}

// Lets an expected datagram be written as literal bytes around fields known at run time; an empty
// part adds nothing.
Bytes Concat(std::initializer_list<Bytes> p_parts) {
  Bytes out;
  for (const Bytes& part : p_parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Its five bytes return in the expected lengths below: behind a four-byte channel header they make
// a packet of 9.
const Bytes kPayload = {0x36, 0x01, 0x00, 0x00, 0x00};

// Records what a channel sends and delivers, without a peer.
class ChannelProbe : public Net::ChannelHost {
 public:
  // Both callbacks copy the bytes, so a later comparison does not depend on what the channel does
  // with its buffer after the call.
  void Output(std::uint8_t* p_packet, std::size_t p_size) override { output.emplace_back(p_packet, p_packet + p_size); }
  void Deliver(const std::uint8_t* p_packet, std::size_t p_size, Net::DeliveryMethod) override {
    delivered.emplace_back(p_packet, p_packet + p_size);
  }
  bool CanAcceptData() const override { return true; }
  Net::PacketPool& Pool() override { return pool; }

  Net::PacketPool pool;
  std::vector<Bytes> output;
  std::vector<Bytes> delivered;
};

// Builds the smallest useful channeled packet: header 0x01, the sequence in bytes 1 and 2, the
// channel in byte 3 and one payload byte. DataPacket(163, 2) gives 01 A3 00 02 EE.
Bytes DataPacket(int p_sequence, std::uint8_t p_channel) {
  Bytes packet = {0x01, 0, 0, p_channel, 0xEE};
  Net::Wire::WriteU16(packet.data() + 1, static_cast<std::uint16_t>(p_sequence));
  return packet;
}

// Sequences run on a ring of 32768, and the result is the signed short way from b to a. From 32767
// to 0 is one step forward, not 32767 back; exactly half the ring, 16384, counts as behind, so
// results span -16384 to 16383.
TEST(WireFormatTest, RelativeSequenceTable) {
  struct Case {
    int a, b, expected;
  };
  for (const Case& c : {Case{5, 3, 2}, Case{3, 5, -2}, Case{0, 32767, 1}, Case{32767, 0, -1}, Case{16383, 0, 16383},
                        Case{16384, 0, -16384}}) {
    EXPECT_EQ(RelativeSequence(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(WireFormatTest, ConnectRequestAndAccept) {
  Pair pair;
  pair.Connect("ABC");
  // The server's listener takes the decision, so it must be set before the network runs and
  // delivers the request.
  pair.server->listener.decide = [](Net::ConnectionRequest& p_request) { p_request.AcceptIfKey("ABC"); };
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.connected.empty(); }, 1000));
  const auto requests = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest);
  ASSERT_EQ(requests.size(), 1u);
  // The ticks follow one header byte and a four-byte number, hence offset 5. They are read back
  // from the datagram because the exact value is not fixed in advance; the accept must then repeat
  // them.
  const std::int64_t connectTime = Net::Wire::ReadI64(requests[0].bytes.data() + 5);
  EXPECT_GE(connectTime, NetTest::kExampleTicks);  // the client's UTC clock (or later, if it was used before)
  // The layout is header, four-byte number, eight bytes of ticks, then the key as a four-byte
  // length and its characters: 1 + 4 + 8 + 4 + 3 = 20 bytes.
  EXPECT_EQ(
      requests[0].bytes,
      Concat({{0x05, 0x09, 0x00, 0x00, 0x00}, TicksBytes(connectTime), {0x03, 0x00, 0x00, 0x00, 0x41, 0x42, 0x43}}));
  const auto accepts = pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::ConnectAccept);
  ASSERT_EQ(accepts.size(), 1u);
  EXPECT_EQ(accepts[0].bytes, Concat({{0x06}, TicksBytes(connectTime), {0x00, 0x00}}));

  // A second connection to the replaced record: request header 25, accept still 06 with N in byte 9.
  pair.client->listener.connected[0]->Disconnect();
  // Gives the disconnect time to cross the network before the client connects again. The log is
  // not cleared, so the second request and the second accept are at index 1.
  pair.network.Run(100);
  pair.Connect("ABC");
  ASSERT_TRUE(pair.network.RunUntil([&] { return pair.client->listener.connected.size() == 2; }, 1000));
  const auto second = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest);
  ASSERT_EQ(second.size(), 2u);
  // The low five bits hold the packet kind and the connection number starts at bit 5: 0x05 | (1 <<
  // 5) = 0x25.
  EXPECT_EQ(second[1].bytes[0], 0x25);
  const std::int64_t secondTime = Net::Wire::ReadI64(second[1].bytes.data() + 5);
  const auto secondAccept =
      pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::ConnectAccept);
  ASSERT_EQ(secondAccept.size(), 2u);
  EXPECT_EQ(secondAccept[1].bytes, Concat({{0x06}, TicksBytes(secondTime), {0x01, 0x00}}));
}

TEST(WireFormatTest, FirstPingAndItsPong) {
  // Runs the same exchange on a first and on a replaced connection, since the connection number
  // changes the header byte of both ping and pong.
  for (int connectionNumber : {0, 1}) {
    Pair pair;
    if (connectionNumber == 1) {
      pair.ConnectAndWait()->Disconnect();
      pair.network.Run(100);
      // Drops the first connection's datagrams, so that index 0 below belongs to the second
      // connection.
      pair.network.Sent().clear();
      pair.Connect();
      pair.network.RunUntil([&] { return pair.client->listener.connected.size() == 2; }, 1000);
    } else {
      pair.ConnectAndWait();
    }
    pair.network.Run(1100);
    const auto pings = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Ping);
    ASSERT_FALSE(pings.empty());
    const auto bits = static_cast<std::uint8_t>(connectionNumber << 5);
    // The first ping on the wire is numbered 2, low byte first, on a replaced connection too.
    EXPECT_EQ(pings[0].bytes, (Bytes{static_cast<std::uint8_t>(0x03 | bits), 0x02, 0x00}));
    const auto pongs = pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::Pong);
    ASSERT_FALSE(pongs.empty());
    // The responder's clock when it answered, in ticks.
    const std::int64_t ticks = NetTest::kExampleTicks + pongs[0].timeUs * 10;
    // The pong repeats the ping's number and adds the answering side's time. A tick is 100 ns, so
    // the simulated microseconds are multiplied by 10 before they are added to the start time.
    EXPECT_EQ(pongs[0].bytes, Concat({{static_cast<std::uint8_t>(0x04 | bits), 0x02, 0x00}, TicksBytes(ticks)}));
  }
}

TEST(WireFormatTest, LaterPingsCountUp) {
  Pair pair;
  pair.ConnectAndWait();
  pair.network.Run(3100);
  const auto pings = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Ping);
  // With a ping every 1000 ms, 3100 ms leave room for three, numbered 2, 3 and 4.
  ASSERT_EQ(pings.size(), 3u);
  for (std::size_t i = 0; i < pings.size(); ++i) EXPECT_EQ(Net::Wire::ReadU16(pings[i].bytes.data() + 1), i + 2);
}

TEST(WireFormatTest, ReliableAckBitfieldIsIndexedBySequenceModulo64) {
  Net::ReliableChannel channel(2, true);
  ChannelProbe probe;
  for (int sequence : {0, 1, 2, 5}) {
    Bytes packet = DataPacket(sequence, 2);
    channel.ProcessData(packet.data(), packet.size(), probe);
  }
  // The flush writes the ack for the four packets taken in above. Sequences 0, 1, 2 and 5 set bits
  // 1 + 2 + 4 + 32 = 0x27 in the first bitfield byte.
  channel.SendStep(0, 27, probe);
  ASSERT_EQ(probe.output.size(), 1u);  // one ack per flush, whatever arrived
  EXPECT_EQ(probe.output[0], (Bytes{0x02, 0x00, 0x00, 0x02, 0x27, 0, 0, 0, 0, 0, 0, 0, 0x00}));

  // Shows that the bitfield does not shift when the window moves: a sequence keeps the bit given
  // by its value modulo 64.
  Net::ReliableChannel moved(2, true);
  for (int sequence = 0; sequence <= 101; ++sequence) {
    Bytes packet = DataPacket(sequence, 2);
    moved.ProcessData(packet.data(), packet.size(), probe);
  }
  // 163 is 62 past the last packet, so the 64-wide window must move to 100..163 and the bits of
  // the skipped 102..162 must read as clear, although earlier sequences used the same places.
  Bytes late = DataPacket(163, 2);
  moved.ProcessData(late.data(), late.size(), probe);
  // The probe also holds the first channel's ack; without this the count below would not be 1.
  probe.output.clear();
  moved.SendStep(0, 27, probe);
  ASSERT_EQ(probe.output.size(), 1u);
  // The window start is 0x64 = 100. Of its sequences 163, 100 and 101 have arrived, which are bits
  // 35, 36 and 37 modulo 64: bits 3, 4 and 5 of the fifth bitfield byte, 0x38.
  EXPECT_EQ(probe.output[0], (Bytes{0x02, 0x64, 0x00, 0x02, 0, 0, 0, 0, 0x38, 0, 0, 0, 0x00}));
}

TEST(WireFormatTest, ReliableSequencedAckCarriesTheLatestSequence) {
  Net::SequencedChannel channel(3, true);
  ChannelProbe probe;
  for (int sequence : {3, 7, 5}) {
    Bytes packet = DataPacket(sequence, 3);
    channel.ProcessData(packet.data(), packet.size(), probe);
  }
  // 3 and 7 are delivered and the late 5 is dropped; it must not pull the acknowledged sequence
  // back from 7 either.
  EXPECT_EQ(probe.delivered.size(), 2u);  // 5 came after 7
  channel.SendStep(0, 27, probe);
  ASSERT_EQ(probe.output.size(), 1u);
  // This ack has no bitfield: four bytes with the latest sequence where the other ack carries its
  // window start.
  EXPECT_EQ(probe.output[0], (Bytes{0x02, 0x07, 0x00, 0x03}));
}

// The first datagram carrying the payload on a channeled method, after the first-send hold.
Bytes FirstDataDatagram(Pair& p_pair, const std::shared_ptr<Net::NetPeer>& p_peer, Net::DeliveryMethod p_method,
                        int p_sends = 1) {
  // Forgets earlier traffic, so the search below cannot return a datagram from a previous call.
  p_pair.network.Sent().clear();
  for (int i = 0; i < p_sends; ++i) EXPECT_TRUE(p_peer->Send(kPayload.data(), kPayload.size(), p_method));
  p_pair.network.Run(5);
  auto sent = p_pair.network.SentBetween(p_pair.clientAddress, p_pair.serverAddress);
  // Searches from the newest datagram back, so after several sends the result is the last one:
  // seven ReliableSequenced sends yield sequence 7.
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    // The mask strips the connection number and the fragment flag, so a header such as 0x21 still
    // counts as channeled.
    const int property = it->bytes[0] & 0x1F;
    if (property == Net::Protocol::Channeled || property == Net::Protocol::Unreliable) return it->bytes;
  }
  // Nothing found gives an empty result, which fails the caller's comparison instead of reading a
  // missing element.
  return {};
}

// One peer serves all methods, yet the sequences do not disturb each other, because each channel
// counts for itself. The two reliable channels without sequencing start at 0, the two sequenced
// ones at 1, and an unreliable packet has neither sequence nor channel byte.
TEST(WireFormatTest, DataPacketsOfEveryMethod) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  pair.network.Run(300);  // past the first-send hold
  EXPECT_EQ(FirstDataDatagram(pair, peer, Net::DeliveryMethod::ReliableOrdered),
            (Bytes{0x01, 0x00, 0x00, 0x02, 0x36, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(FirstDataDatagram(pair, peer, Net::DeliveryMethod::Unreliable),
            (Bytes{0x00, 0x36, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(FirstDataDatagram(pair, peer, Net::DeliveryMethod::Sequenced),
            (Bytes{0x01, 0x01, 0x00, 0x01, 0x36, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(FirstDataDatagram(pair, peer, Net::DeliveryMethod::ReliableUnordered),
            (Bytes{0x01, 0x00, 0x00, 0x00, 0x36, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(FirstDataDatagram(pair, peer, Net::DeliveryMethod::ReliableSequenced, 7),
            (Bytes{0x01, 0x07, 0x00, 0x03, 0x36, 0x01, 0x00, 0x00, 0x00}));
}

TEST(WireFormatTest, SecondReliablePacketOfConnectionNumberOne) {
  Pair pair;
  pair.ConnectAndWait()->Disconnect();
  pair.network.Run(100);
  auto peer = pair.Connect();
  ASSERT_TRUE(pair.network.RunUntil([&] { return pair.client->listener.connected.size() == 2; }, 1000));
  pair.network.Run(300);
  // The result is ignored on purpose: this send uses up sequence 0, so that the next one carries
  // 1.
  FirstDataDatagram(pair, peer, Net::DeliveryMethod::ReliableOrdered);
  EXPECT_EQ(FirstDataDatagram(pair, peer, Net::DeliveryMethod::ReliableOrdered),
            (Bytes{0x21, 0x01, 0x00, 0x02, 0x36, 0x01, 0x00, 0x00, 0x00}));
}

TEST(WireFormatTest, AckAndDataOfOneFlushAreMerged) {
  Net::NetConfig console;
  console.FirstSendHoldTime = 0;  // the console sends at once
  Pair pair;
  // Set before the connection is made, so the server's peer works without the hold from its first
  // send.
  pair.server->host->Config(console);
  auto peer = pair.ConnectAndWait();
  Net::LinkSimulation dropAll;
  dropAll.LossPercent = 100;
  // Set after connecting, which needs both directions. A lost datagram still appears in the log,
  // so the test can pick the message up there and hand it over itself.
  pair.network.SetLink(pair.serverAddress, pair.clientAddress, dropAll);
  pair.network.Sent().clear();
  const Bytes message = {0x42};
  ASSERT_TRUE(pair.ServerPeer()->Send(message.data(), message.size(), Net::DeliveryMethod::ReliableOrdered));
  const auto fromServer = pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::Channeled);
  ASSERT_EQ(fromServer.size(), 1u);
  // The client receives the server's sequence 0, and sends its own first packet before flushing.
  pair.client->host->Receive(pair.serverAddress, fromServer[0].bytes.data(), fromServer[0].bytes.size());
  pair.network.Sent().clear();
  ASSERT_TRUE(peer->Send(kPayload.data(), kPayload.size(), Net::DeliveryMethod::ReliableOrdered));
  const auto merged = pair.network.SentBetween(pair.clientAddress, pair.serverAddress);
  ASSERT_EQ(merged.size(), 1u);
  // After header 0x0F each part follows its two-byte length: 0x0D for the 13-byte ack, whose bit 0
  // stands for sequence 0, then 0x09 for the data packet. Together 1 + 2 + 13 + 2 + 9 = 27 bytes.
  EXPECT_EQ(merged[0].bytes, (Bytes{0x0F, 0x0D, 0x00, 0x02, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x09, 0x00, 0x01, 0x00, 0x00, 0x02, 0x36, 0x01, 0x00, 0x00, 0x00}));
}

TEST(WireFormatTest, FragmentedMessageAtTheInitialMtu) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  pair.network.Run(300);
  pair.network.Sent().clear();
  const Bytes message = NetTest::Pattern(1200, 5);
  ASSERT_TRUE(peer->Send(message.data(), message.size(), Net::DeliveryMethod::ReliableOrdered));
  const auto parts = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Channeled);
  ASSERT_EQ(parts.size(), 3u);
  // A fragment of 508 bytes has a 10-byte header and 498 bytes of message. 1200 = 498 + 498 + 204,
  // so the last one is 214 long.
  const std::size_t sizes[] = {508, 508, 214};
  const std::uint16_t firstSequence = Net::Wire::ReadU16(parts[0].bytes.data() + 1);
  const std::uint16_t fragmentId = Net::Wire::ReadU16(parts[0].bytes.data() + 4);
  for (std::size_t i = 0; i < 3; ++i) {
    const Bytes& part = parts[i].bytes;
    ASSERT_EQ(part.size(), sizes[i]);
    // 0x81 is the channeled kind 0x01 with the fragment flag 0x80. The fragments take consecutive
    // sequences and share one id, followed by their index and the total count.
    EXPECT_EQ(part[0], 0x81);
    EXPECT_EQ(Net::Wire::ReadU16(part.data() + 1), firstSequence + i);
    EXPECT_EQ(part[3], 0x02);
    EXPECT_EQ(Net::Wire::ReadU16(part.data() + 4), fragmentId);
    EXPECT_EQ(Net::Wire::ReadU16(part.data() + 6), i);
    EXPECT_EQ(Net::Wire::ReadU16(part.data() + 8), 3);
    EXPECT_TRUE(std::equal(part.begin() + 10, part.end(), message.begin() + static_cast<long>(i * 498)));
  }
  // The server must hand over one whole message, with the fragment headers removed and the method
  // kept.
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.server->listener.received.empty(); }, 1000));
  EXPECT_EQ(pair.server->listener.received[0].bytes, message);
  EXPECT_EQ(pair.server->listener.received[0].method, Net::DeliveryMethod::ReliableOrdered);
}

TEST(WireFormatTest, DisconnectShutdownOkAndInvalidProtocol) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  // A disconnect names its connection by the ticks of the connect request, so they are taken from
  // that request for the comparison.
  const std::int64_t connectTime = Net::Wire::ReadI64(
      pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest)[0].bytes.data() +
      5);
  Net::NetDataWriter bye;
  bye.Put("bye");
  peer->Disconnect(bye);
  pair.network.Run(10);
  const auto disconnects = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Disconnect);
  ASSERT_EQ(disconnects.size(), 1u);
  // The writer puts a string as a four-byte length and its characters, and this data follows the
  // ticks unchanged.
  EXPECT_EQ(disconnects[0].bytes, Concat({{0x07}, TicksBytes(connectTime), {0x03, 0, 0, 0, 0x62, 0x79, 0x65}}));
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::ShutdownOk)[0].bytes,
            (Bytes{0x10}));

  Pair plain;
  auto other = plain.ConnectAndWait();
  const std::int64_t otherTime = Net::Wire::ReadI64(
      plain.network.SentBetween(plain.clientAddress, plain.serverAddress, Net::Protocol::ConnectRequest)[0]
          .bytes.data() +
      5);
  other->Disconnect();
  // Without data the datagram ends after the ticks, at 9 bytes; no zero length is written.
  EXPECT_EQ(plain.network.SentBetween(plain.clientAddress, plain.serverAddress, Net::Protocol::Disconnect)[0].bytes,
            Concat({{0x07}, TicksBytes(otherTime)}));

  const Net::NetEndPoint stranger("10.0.0.9", 1234);
  // The number after the header is 0x0A where a valid request has 0x09, so the answer is the
  // single byte 0x12. Inject gets the answer into the log without a run of the network.
  plain.network.Inject(stranger, plain.serverAddress, Concat({{0x05, 0x0A, 0, 0, 0}, TicksBytes(otherTime)}));
  EXPECT_EQ(plain.network.SentBetween(plain.serverAddress, stranger)[0].bytes, (Bytes{0x12}));
  // A Disconnect from an endpoint without a record is answered ShutdownOk.
  plain.network.Inject(stranger, plain.serverAddress, Concat({{0x07}, TicksBytes(otherTime)}));
  // The earlier 0x12 to the same endpoint is still in the log, so the newest entry is the one to
  // compare.
  EXPECT_EQ(plain.network.SentBetween(plain.serverAddress, stranger).back().bytes, (Bytes{0x10}));
}

TEST(WireFormatTest, MtuChecksAndAnswers) {
  Pair pair;
  pair.ConnectAndWait();
  pair.network.Run(1100);
  const auto checks = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::MtuCheck);
  ASSERT_FALSE(checks.empty());
  // The check is as long as the size it tests, so its arrival proves that the path carries 1164
  // bytes. The size stands after the header and again in the last four bytes, with zeros between.
  Bytes expected(1164, 0x00);
  expected[0] = 0x0C;
  Net::Wire::WriteI32(expected.data() + 1, 1164);
  Net::Wire::WriteI32(expected.data() + 1160, 1164);
  EXPECT_EQ(checks[0].bytes, expected);
  // Pins the byte order without the library's writer: 1164 is 0x048C, sent low byte first.
  EXPECT_EQ(Bytes(expected.begin() + 1, expected.begin() + 5), (Bytes{0x8C, 0x04, 0x00, 0x00}));
  const auto answers = pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::MtuOk);
  ASSERT_FALSE(answers.empty());
  // The answer is the same datagram with another header byte, at full length, so the way back is
  // tested as well.
  expected[0] = 0x0D;
  EXPECT_EQ(answers[0].bytes, expected);
}

TEST(WireFormatTest, PeerNotFoundExchangeWithAStranger) {
  Pair pair;
  const Net::NetEndPoint stranger("10.0.0.9", 1234);
  pair.network.Inject(stranger, pair.serverAddress, Bytes{0x03, 0x02, 0x00});  // a ping from nobody we know
  // Header 0x11 followed by 0 is a question and is answered with 1 and the same ticks, whereas the
  // unexpected ping gets a bare 0x11.
  pair.network.Inject(stranger, pair.serverAddress, Concat({{0x11, 0x00}, TicksBytes(NetTest::kExampleTicks)}));
  const auto answers = pair.network.SentBetween(pair.serverAddress, stranger);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].bytes, (Bytes{0x11}));
  EXPECT_EQ(answers[1].bytes, Concat({{0x11, 0x01}, TicksBytes(NetTest::kExampleTicks)}));
}

TEST(WireFormatTest, UnconnectedMessageAndBroadcast) {
  Pair pair;
  const Bytes payload = {0xAA, 0xBB};
  const Net::NetEndPoint target("10.0.0.7", 4000);
  // Needs no connection to the target: one header byte goes before the payload, with no sequence,
  // ticks or length.
  ASSERT_TRUE(pair.client->host->SendUnconnected(target, Net::Protocol::UnconnectedMessage, payload.data(), 2));
  ASSERT_TRUE(pair.client->host->SendUnconnected(target, Net::Protocol::Broadcast, payload.data(), 2));
  const auto sent = pair.network.SentBetween(pair.clientAddress, target);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].bytes, (Bytes{0x08, 0xAA, 0xBB}));
  EXPECT_EQ(sent[1].bytes, (Bytes{0x0E, 0xAA, 0xBB}));
}

}  // namespace
