// What strangers and broken peers can send: random and malformed datagrams, floods, forged
// fragments, a receiver that stops polling, and a half-open console that answers pings only.
#include <gtest/gtest.h>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::ConnectionState;
using Net::DisconnectReason;
using NetTest::Bytes;
using NetTest::Pair;

TEST(RobustnessTest, TruncatedHeadersAndUnknownKindsGetNoAnswer) {
  Pair pair;
  const Net::NetEndPoint stranger("10.0.0.9", 4444);
  struct Case {
    std::uint8_t header;
    std::size_t length;
  };
  // One byte short of each kind's header, a fragmented packet without its fragment header, kinds
  // 20..31, an empty datagram, and one longer than any peer may send.
  const Case cases[] = {{0x01, 3}, {0x02, 3}, {0x03, 2},  {0x04, 10}, {0x05, 12}, {0x06, 10},  {0x07, 8},
                        {0x81, 9}, {0x80, 6}, {0x14, 30}, {0x1F, 5},  {0x00, 0},  {0x00, 1433}};
  for (const Case& c : cases) {
    Bytes datagram(c.length, 0);
    if (!datagram.empty()) datagram[0] = c.header;
    pair.network.Inject(stranger, pair.serverAddress, datagram);
  }
  EXPECT_TRUE(pair.network.SentBetween(pair.serverAddress, stranger).empty());
  EXPECT_EQ(pair.server->host->RecordCount(), 0u);
  EXPECT_TRUE(pair.server->listener.requests.empty());
  // Kind 19 passes validation and, without a record, is answered like any peer packet.
  pair.network.Inject(stranger, pair.serverAddress, Bytes{0x13});
  ASSERT_EQ(pair.network.SentBetween(pair.serverAddress, stranger).size(), 1u);
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, stranger)[0].bytes, (Bytes{0x11}));
}

// A Merged datagram is 0x0F followed by inner packets, each behind a two-byte length with the low
// byte first. In the first one, length 3 covers the ping {03 09 00}. The next length is F4 01 =
// 500 with two bytes left, so reading stops there, but the ping in front of it still counts.
TEST(RobustnessTest, MergedInnerLengthsAreCheckedAgainstTheDatagram) {
  Pair pair;
  pair.ConnectAndWait();
  pair.network.Sent().clear();
  // A ping (answered), then an inner length running past the end: the rest is dropped.
  const Bytes merged = {0x0F, 0x03, 0x00, 0x03, 0x09, 0x00, 0xF4, 0x01, 0x03, 0x0A};
  pair.network.Inject(pair.clientAddress, pair.serverAddress, merged);
  const auto pongs = pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::Pong);
  ASSERT_EQ(pongs.size(), 1u);
  EXPECT_EQ(Net::Wire::ReadU16(pongs[0].bytes.data() + 1), 9);
  // A zero inner length stops too, and a Merged inside a Merged is not opened.
  const Bytes zero = {0x0F, 0x00, 0x00, 0x03, 0x03, 0x0B, 0x00};
  const Bytes nested = {0x0F, 0x06, 0x00, 0x0F, 0x03, 0x00, 0x03, 0x0C, 0x00};
  pair.network.Inject(pair.clientAddress, pair.serverAddress, zero);
  pair.network.Inject(pair.clientAddress, pair.serverAddress, nested);
  // Sent is not cleared in between, so the one pong is still that of the first datagram. Sequence
  // 11 behind the zero length and sequence 12 inside the nested Merged add none.
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::Pong).size(), 1u);
  EXPECT_EQ(pair.client->host->ConnectedPeersCount(), 1);
}

// With no decision callback every request stays pending, so the flood runs into
// MaxPendingRequests. Both the events shown to the listener and the records held must stop exactly
// at that limit.
TEST(RobustnessTest, ConnectRequestFloodIsBounded) {
  Pair pair;
  pair.server->listener.decide = nullptr;  // nobody decides
  pair.network.RecordDatagrams(false);
  // Kind 5, protocol number 9 in four bytes, the connect time T in eight, then a four-byte length
  // of zero for the connection data.
  Bytes request = {0x05, 0x09, 0, 0, 0, 0, 0x20, 0x24, 0x71, 0x9C, 0x19, 0xD7, 0x08, 0, 0, 0, 0};
  for (int i = 0; i < 10000; ++i) {
    const Net::NetEndPoint from("10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250), 2000 + i % 7);
    pair.server->host->Receive(from, request.data(), request.size());
  }
  // Time stands still during the loop, so nothing expires early. This one millisecond lets the
  // server poll and hand the requests to its listener.
  pair.network.Run(1);
  const Net::NetConfig limits;
  EXPECT_EQ(pair.server->listener.requests.size(), static_cast<std::size_t>(limits.MaxPendingRequests));
  EXPECT_EQ(pair.server->host->RecordCount(), static_cast<std::size_t>(limits.MaxPendingRequests));
  // Undecided requests expire, and then a real client gets in.
  pair.network.Run(5100);
  EXPECT_EQ(pair.server->host->RecordCount(), 0u);
  pair.server->listener.decide = [](Net::ConnectionRequest& p_request) { p_request.AcceptIfKey("key"); };
  pair.ConnectAndWait();
}

// A rejected request can still occupy a record for a while, so rejecting everyone must not let
// records pile up. 50 rounds of 100 new addresses make 5000 requests against a limit of 100,
// checked after each round.
TEST(RobustnessTest, RejectedFloodIsBoundedByThePeerLimit) {
  Net::NetConfig config;
  config.MaxPeers = 100;
  Pair pair(config);
  pair.server->listener.decide = [](Net::ConnectionRequest& p_request) { p_request.Reject(); };
  pair.network.RecordDatagrams(false);
  // The same layout with T = 1, ending after T: a request may leave out the connection data and
  // its length.
  Bytes request = {0x05, 0x09, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 100; ++i) {
      const Net::NetEndPoint from("10.3." + std::to_string(round) + "." + std::to_string(i), 3000);
      pair.server->host->Receive(from, request.data(), request.size());
    }
    // The reject callback runs when the server polls, so the network has to advance before the
    // records are counted.
    pair.network.Run(2);
    EXPECT_LE(pair.server->host->RecordCount(), 100u);
  }
}

// The client queues 1 000 000 bytes, about fifteen times what the server may hold unread. What
// does not fit has to wait on the sending side and arrive after polling resumes, complete and in
// order.
TEST(RobustnessTest, ReceiverThatStopsPollingHoldsBoundedMemoryAndLosesNothing) {
  Net::NetConfig config;
  config.MaxQueuedReceiveBytes = 64 * 1024;
  Pair pair(config);
  auto peer = pair.ConnectAndWait();
  pair.server->poll = false;
  std::vector<Bytes> sent;
  for (int i = 0; i < 1000; ++i) {
    sent.push_back(NetTest::Pattern(1000, static_cast<std::uint32_t>(i)));
    ASSERT_TRUE(peer->Send(sent.back().data(), sent.back().size(), Net::DeliveryMethod::ReliableOrdered));
  }
  pair.network.Run(3000);
  // 65 messages of 1000 bytes fit into 65 536, and the rest of the 80 leaves room for other
  // events. Without the byte limit the count could climb towards 1000.
  EXPECT_LE(pair.server->host->QueuedEventCount(), 80u);  // about 64 KiB of messages, plus pings
  // A receiver that does not poll must not look dead: the link has to outlast these three seconds.
  EXPECT_EQ(pair.client->host->ConnectedPeersCount(), 1);
  pair.server->poll = true;
  ASSERT_TRUE(pair.network.RunUntil([&] { return pair.server->listener.received.size() == sent.size(); }, 20000));
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(pair.server->listener.received[i].bytes, sent[i]) << i;
}

TEST(RobustnessTest, ForgedFragmentsFromAPeerAreRefused) {
  Pair pair;
  pair.ConnectAndWait();
  // ReliableUnordered fragments claiming 65535 parts, sequence 0..9 of channel 0.
  for (int sequence = 0; sequence < 10; ++sequence) {
    // Ten header bytes and 100 of payload. The header is kind and flag, sequence, channel, then
    // fragment id, part index and part count in two bytes each. The id follows the sequence, so
    // these are ten separate messages, each showing only part 0 of 65535.
    Bytes packet(10 + 100, 0x33);
    packet[0] = 0x81;
    Net::Wire::WriteU16(packet.data() + 1, static_cast<std::uint16_t>(sequence));
    packet[3] = 0x00;
    Net::Wire::WriteU16(packet.data() + 4, static_cast<std::uint16_t>(sequence));
    Net::Wire::WriteU16(packet.data() + 6, 0);
    Net::Wire::WriteU16(packet.data() + 8, 65535);
    pair.network.Inject(pair.clientAddress, pair.serverAddress, packet);
  }
  pair.network.Run(10);
  EXPECT_TRUE(pair.server->listener.received.empty());
  // Refusing the fragments drops the packets, not the connection.
  EXPECT_EQ(pair.server->host->ConnectedPeersCount(), 1);
  // An Unreliable packet carrying the fragmented flag is dropped.
  pair.network.Inject(pair.clientAddress, pair.serverAddress, Bytes{0x80, 1, 2, 3, 4, 5, 6, 7});
  pair.network.Run(1);
  EXPECT_TRUE(pair.server->listener.received.empty());
}

// With a ping about every millisecond, 32770 ms take the counter through its range of 0 to 32767.
// Recording is off for that stretch and is switched on again for the 50 ms that are examined.
TEST(RobustnessTest, OurPingSequenceWrapsAt32768AndPongsKeepComing) {
  Net::NetConfig config;
  config.UpdateTime = 1;
  config.PingInterval = 1;
  Pair pair(config);
  pair.ConnectAndWait();
  pair.network.RecordDatagrams(false);
  pair.network.Run(32770);
  pair.network.RecordDatagrams(true);
  pair.network.Sent().clear();
  pair.client->listener.latencies.clear();
  pair.network.Run(50);
  const auto pings = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Ping);
  ASSERT_GE(pings.size(), 10u);
  for (std::size_t i = 1; i < pings.size(); ++i) {
    const int previous = Net::Wire::ReadU16(pings[i - 1].bytes.data() + 1);
    // The step has to hold across the wrap too: 32767 is followed by 0, not by 32768.
    EXPECT_EQ(Net::Wire::ReadU16(pings[i].bytes.data() + 1), (previous + 1) % 32768);
    EXPECT_LT(previous, 32768);
  }
  // The pong for the last ping may still be on its way when the run ends, hence one fewer.
  EXPECT_GE(pair.client->listener.latencies.size(), pings.size() - 1);
}

// The remote counts pings through all 16 bits, unlike our own counter. 0 after 65535 must pass as
// newer, or the client would fall silent at the wrap, while an equal sequence is a duplicate and
// gets no second pong.
TEST(RobustnessTest, PingsAreAnsweredAcrossTheConsolesCounterWrap) {
  Pair pair;
  pair.ConnectAndWait();
  pair.network.Sent().clear();
  for (std::uint16_t sequence : {65534, 65535, 0, 1, 1}) {
    Bytes ping = {0x03, 0, 0};
    Net::Wire::WriteU16(ping.data() + 1, sequence);
    pair.network.Inject(pair.serverAddress, pair.clientAddress, ping);
  }
  const auto pongs = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Pong);
  ASSERT_EQ(pongs.size(), 4u);  // the repeated 1 only once
  EXPECT_EQ(Net::Wire::ReadU16(pongs[2].bytes.data() + 1), 0);
}

// A console whose record went half-open: it answers our pings but never acknowledges data.
TEST(RobustnessTest, WatchdogClosesAHalfOpenLinkAndRepeatsTheDisconnect) {
  // Only the phone is a real host here. The console is just an address, and its side of the
  // conversation is written by hand from what the phone sent.
  NetTest::MemoryNetwork network;
  auto& phone = network.Add("10.0.0.2", 5000);
  const Net::NetEndPoint console("10.0.0.1", 9050);
  Net::NetDataWriter key;
  key.Put("key");
  auto peer = phone.host->Connect(console, key.Data(), key.Length());
  const auto request = network.SentBetween(phone.address, console, Net::Protocol::ConnectRequest).at(0).bytes;
  Bytes accept(11, 0);
  accept[0] = 0x06;
  // Bytes 5 to 12 of the request are T. The accept has to carry the same T to match this attempt.
  std::copy(request.begin() + 5, request.begin() + 13, accept.begin() + 1);
  network.Inject(console, phone.address, accept);
  network.Run(1);
  ASSERT_EQ(peer->ConnectionState(), ConnectionState::Connected);
  const Bytes data = {1, 2, 3};
  ASSERT_TRUE(peer->Send(data.data(), data.size(), Net::DeliveryMethod::ReliableOrdered));

  // Index of the next ping to answer, kept between calls so that each ping gets one pong. It
  // relies on Sent not being cleared until the link has closed.
  std::size_t answered = 0;
  auto answerPings = [&] {
    const auto pings = network.SentBetween(phone.address, console, Net::Protocol::Ping);
    for (; answered < pings.size(); ++answered) {
      Bytes pong(11, 0);
      pong[0] = 0x04;
      // Copies the two sequence bytes. The clock field behind them stays zero.
      std::copy(pings[answered].bytes.begin() + 1, pings[answered].bytes.begin() + 3, pong.begin() + 1);
      network.Inject(console, phone.address, pong);
    }
  };
  const bool closed = network.RunUntil(
      [&] {
        answerPings();
        return !phone.listener.disconnected.empty();
      },
      8000);
  ASSERT_TRUE(closed);
  EXPECT_EQ(phone.listener.disconnected[0].reason, DisconnectReason::Timeout);
  // The link may close only once the unacknowledged data has waited long enough, so not within the
  // first five seconds.
  EXPECT_GT(network.NowUs(), 5'000'000);
  EXPECT_FALSE(phone.listener.latencies.empty());  // pongs did arrive all along
  auto disconnects = network.SentBetween(phone.address, console, Net::Protocol::Disconnect);
  ASSERT_EQ(disconnects.size(), 1u);
  EXPECT_TRUE(std::equal(request.begin() + 5, request.begin() + 13, disconnects[0].bytes.begin() + 1));

  // That Disconnect was lost: the console keeps pinging the closed record, which tells it again
  // (at most every 300 ms) instead of answering.
  network.Sent().clear();
  // Pings arrive 0, 100, 200, 300 and 400 ms into the loop. With at most one Disconnect per 300
  // ms, those at 0 and 300 are answered, which makes two.
  for (int i = 0; i < 5; ++i) {
    network.Inject(console, phone.address, Bytes{0x03, static_cast<std::uint8_t>(40 + i), 0x00});
    network.Run(100);
  }
  EXPECT_TRUE(network.SentBetween(phone.address, console, Net::Protocol::Pong).empty());
  disconnects = network.SentBetween(phone.address, console, Net::Protocol::Disconnect);
  EXPECT_EQ(disconnects.size(), 2u);
}

TEST(RobustnessTest, RepeatedRequestWithANewerTimeUpdatesThePendingDecision) {
  Pair pair;
  std::shared_ptr<Net::ConnectionRequest> pending;
  // Keeps the request alive past the callback, so the test can decide after the repeat has
  // arrived.
  pair.server->listener.decide = [&](Net::ConnectionRequest& p_request) { pending = p_request.shared_from_this(); };
  const Net::NetEndPoint client("10.0.0.8", 8000);
  auto request = [](std::int64_t p_time, std::uint8_t p_keyByte) {
    // Eighteen bytes: five of header and protocol, T from byte 5, a data length of 1, and the key
    // byte.
    Bytes bytes = {0x05, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, p_keyByte};
    Net::Wire::WriteI64(bytes.data() + 5, p_time);
    return bytes;
  };
  pair.network.Inject(client, pair.serverAddress, request(1000, 'k'));
  // The server has to poll once before the repeat comes in, otherwise there is no pending decision
  // to update.
  pair.network.Run(1);
  ASSERT_NE(pending, nullptr);
  pair.network.Inject(client, pair.serverAddress, request(2000, 'k'));
  ASSERT_NE(pending->Accept(), nullptr);
  auto accepts = pair.network.SentBetween(pair.serverAddress, client, Net::Protocol::ConnectAccept);
  ASSERT_EQ(accepts.size(), 1u);
  EXPECT_EQ(Net::Wire::ReadI64(accepts[0].bytes.data() + 1), 2000);  // the T the client waits for

  // With other connection data the pending decision keeps the first request's T.
  Pair other;
  pending.reset();
  other.server->listener.decide = [&](Net::ConnectionRequest& p_request) { pending = p_request.shared_from_this(); };
  other.network.Inject(client, other.serverAddress, request(1000, 'k'));
  other.network.Run(1);
  other.network.Inject(client, other.serverAddress, request(2000, 'x'));
  ASSERT_NE(pending->Accept(), nullptr);
  accepts = other.network.SentBetween(other.serverAddress, client, Net::Protocol::ConnectAccept);
  ASSERT_EQ(accepts.size(), 1u);
  EXPECT_EQ(Net::Wire::ReadI64(accepts[0].bytes.data() + 1), 1000);
}

// Regression: an ack reaching a record that is shutting down left it "due" for a flush forever,
// which spun the network thread.
TEST(RobustnessTest, AcksForAClosingPeerLeaveNothingDue) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  // Gets past the hold on first sends before the data goes out.
  pair.network.Run(300);
  const Bytes data = {1};
  ASSERT_TRUE(peer->Send(data.data(), data.size(), Net::DeliveryMethod::ReliableOrdered));
  peer->Disconnect();
  // The bitfield starts at byte 4, so 0x01 there acknowledges sequence 0 on channel 2. Nothing
  // runs between Disconnect and this ack, so it meets the record while it is still closing.
  Bytes ack(13, 0);
  ack[0] = 0x02;
  ack[3] = 0x02;
  ack[4] = 0x01;
  pair.network.Inject(pair.serverAddress, pair.clientAddress, ack);
  EXPECT_FALSE(pair.client->host->NextFlushDueUs().has_value());
}

TEST(RobustnessTest, LateRejectWithChangedConnectionNumberStillEndsTheAttempt) {
  Pair pair;
  pair.server->online = false;
  auto peer = pair.Connect();
  const auto request =
      pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest)[0].bytes;
  // A server that replaced an old record answers with N = 1 in the header; T matches.
  Bytes reject(9, 0);
  reject[0] = 0x27;
  std::copy(request.begin() + 5, request.begin() + 13, reject.begin() + 1);
  pair.network.Inject(pair.serverAddress, pair.clientAddress, reject);
  pair.network.Run(1);
  ASSERT_EQ(pair.client->listener.disconnected.size(), 1u);
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::Rejected);
  // A Disconnect with another T is ignored.
  Pair second;
  second.server->online = false;
  auto secondPeer = second.Connect();
  reject[1] ^= 0xFF;
  second.network.Inject(second.serverAddress, second.clientAddress, reject);
  second.network.Run(1);
  EXPECT_EQ(secondPeer->ConnectionState(), ConnectionState::Connecting);
}

}  // namespace
