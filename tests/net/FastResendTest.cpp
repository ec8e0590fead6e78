// Fast resends: a reliable packet that an ack shows missing, while packets sent after it have been
// acknowledged, goes out again at once instead of after the resend delay (about twice the
// round-trip time plus 25 ms). Without it a lossy link stalls the 64-packet window behind each
// loss and a live stream falls seconds behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::Protocol::PropertyOf;
using NetTest::Bytes;
using NetTest::Pair;

constexpr int kOneWayMs = 20;
constexpr std::int64_t kRoundTripUs = 2 * kOneWayMs * 1000;

// Calls p_each for every packet of a datagram, opening a Merged one.
template <class Each>
void ForEachPacket(const Bytes& p_datagram, Each p_each) {
  if (PropertyOf(p_datagram[0]) != Net::Protocol::Merged) return p_each(p_datagram.data(), p_datagram.size());
  std::size_t position = 1;
  while (position + 2 <= p_datagram.size()) {
    const std::size_t length = Net::Wire::ReadU16(p_datagram.data() + position);
    position += 2;
    if (length == 0 || position + length > p_datagram.size()) return;
    p_each(p_datagram.data() + position, length);
    position += length;
  }
}

bool CarriesData(const Bytes& p_datagram) {
  bool data = false;
  ForEachPacket(p_datagram, [&](const std::uint8_t* p_packet, std::size_t) {
    data = data || PropertyOf(p_packet[0]) == Net::Protocol::Channeled;
  });
  return data;
}

Net::NetConfig WithFastResend(bool p_on) {
  Net::NetConfig config;
  config.FastResend = p_on;
  return config;
}

struct Link {
  Link(std::uint32_t p_seed, int p_lossPercent, bool p_fastResend = true)
      : pair(WithFastResend(p_fastResend)), random(p_seed) {
    Net::LinkSimulation delay;
    delay.MinLatencyMs = kOneWayMs;
    delay.MaxLatencyMs = kOneWayMs;
    pair.network.SetLinks(pair.clientAddress, pair.serverAddress, delay);
    // The receiver loses a share of the data datagrams; acks, pings and the handshake get through.
    pair.network.SetDropFilter(pair.clientAddress, pair.serverAddress, [this, p_lossPercent](const Bytes& p_datagram) {
      return CarriesData(p_datagram) && static_cast<int>(random() % 100) < p_lossPercent;
    });
  }

  // Sends p_count messages of the ordered channel, one every 2 ms, and runs until all arrived.
  std::vector<Bytes> Stream(const std::shared_ptr<Net::NetPeer>& p_peer, int p_count) {
    std::vector<Bytes> sent;
    for (int i = 0; i < p_count; ++i) {
      sent.push_back(NetTest::Pattern(200, static_cast<std::uint32_t>(i)));
      EXPECT_TRUE(p_peer->Send(sent.back().data(), sent.back().size(), Net::DeliveryMethod::ReliableOrdered));
      pair.network.Run(2);
    }
    EXPECT_TRUE(pair.network.RunUntil([&] { return pair.server->listener.received.size() >= sent.size(); }, 20000));
    pair.network.Run(500);  // anything late or repeated would arrive by now
    return sent;
  }

  Pair pair;
  std::mt19937 random;
};

TEST(FastResendTest, AGapShownByAnAckIsResentWithinOneRoundTripAndDeliveryStaysExact) {
  Link link(20261223, 20);
  auto peer = link.pair.ConnectAndWait();
  link.pair.network.Run(2000);  // round-trip samples in: the resend delay is 25 ms + 2.1 x 40 ms
  link.pair.network.Sent().clear();
  const std::vector<Bytes> sent = link.Stream(peer, 600);

  // Exactly once and in order.
  const auto& received = link.pair.server->listener.received;
  ASSERT_EQ(received.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(received[i].bytes, sent[i]) << i;

  // Replay the wire: every time an ack reaches the sender showing a sequence missing while two
  // sequences first sent after its last transmission are acknowledged, that sequence must go
  // out again within one round-trip.
  struct Event {
    std::int64_t atUs;
    bool ack;
    Bytes packet;
  };
  std::vector<Event> events;
  for (const auto& datagram : link.pair.network.Sent()) {
    const bool fromClient = datagram.from == link.pair.clientAddress;
    if (!fromClient && datagram.from != link.pair.serverAddress) continue;
    ForEachPacket(datagram.bytes, [&](const std::uint8_t* p_packet, std::size_t p_size) {
      const std::uint8_t property = PropertyOf(p_packet[0]);
      if (fromClient && property == Net::Protocol::Channeled && p_packet[3] == 2) {
        events.push_back({datagram.timeUs, false, Bytes(p_packet, p_packet + p_size)});
      } else if (!fromClient && property == Net::Protocol::Ack && p_size == 13 && p_packet[3] == 2) {
        events.push_back({datagram.timeUs + kOneWayMs * 1000, true, Bytes(p_packet, p_packet + p_size)});
      }
    });
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& p_a, const Event& p_b) { return p_a.atUs < p_b.atUs; });
  std::map<int, std::vector<std::int64_t>> transmissions;  // sequence -> send times
  for (const Event& event : events) {
    if (!event.ack) transmissions[Net::Wire::ReadU16(event.packet.data() + 1)].push_back(event.atUs);
  }
  std::map<int, bool> acknowledged;
  int gaps = 0;
  for (const Event& event : events) {
    if (!event.ack) continue;
    const int windowStart = Net::Wire::ReadU16(event.packet.data() + 1);
    auto bit = [&](int p_sequence) {
      const int index = p_sequence % 64;
      return (event.packet[4 + index / 8] & (1u << (index % 8))) != 0;
    };
    auto lastSentBefore = [&](int p_sequence, std::int64_t p_time) -> std::optional<std::int64_t> {
      std::optional<std::int64_t> last;
      for (const std::int64_t at : transmissions[p_sequence]) {
        if (at < p_time) last = at;  // a resend at the ack's own moment is the answer to it
      }
      return last;
    };
    for (int offset = 0; offset < 64; ++offset) {
      const int s = (windowStart + offset) % 32768;
      if (bit(s)) acknowledged[s] = true;
    }
    for (int offset = 0; offset < 64; ++offset) {
      const int s = (windowStart + offset) % 32768;
      if (bit(s) || acknowledged[s]) continue;
      const auto last = lastSentBefore(s, event.atUs);
      if (!last) continue;
      int laterAcknowledged = 0;
      for (int other = 0; other < 64; ++other) {
        const int t = (windowStart + other) % 32768;
        if (bit(t) && !transmissions[t].empty() && transmissions[t].front() > *last) ++laterAcknowledged;
      }
      if (laterAcknowledged < 2) continue;
      ++gaps;
      const auto& times = transmissions[s];
      const bool resent = std::any_of(times.begin(), times.end(), [&](std::int64_t p_at) {
        return p_at >= event.atUs && p_at <= event.atUs + kRoundTripUs;
      });
      EXPECT_TRUE(resent) << "sequence " << s << " shown missing at " << event.atUs << " us";
      if (!resent) return;
    }
  }
  EXPECT_GT(gaps, 50);

  const Net::NetStatistics statistics = peer->Statistics();
  EXPECT_EQ(statistics.ReliableSent, sent.size());
  EXPECT_EQ(statistics.ReliableAcknowledged, sent.size());
  EXPECT_GT(statistics.ReliableFastResent, 0u);
  EXPECT_GE(statistics.ReliableResent, statistics.ReliableFastResent);
  EXPECT_GT(statistics.DatagramsSent, statistics.ReliableSent / 2);
  EXPECT_EQ(statistics.WindowInUse, 0);
  EXPECT_EQ(statistics.QueuedPackets, 0);
}

TEST(FastResendTest, ALosslessLinkResendsNothing) {
  Link link(5, 0);
  auto peer = link.pair.ConnectAndWait();
  link.pair.network.Run(2000);
  const std::vector<Bytes> sent = link.Stream(peer, 300);
  ASSERT_EQ(link.pair.server->listener.received.size(), sent.size());
  const Net::NetStatistics statistics = peer->Statistics();
  EXPECT_EQ(statistics.ReliableSent, sent.size());
  EXPECT_EQ(statistics.ReliableAcknowledged, sent.size());
  EXPECT_EQ(statistics.ReliableResent, 0u);
  EXPECT_EQ(statistics.ReliableFastResent, 0u);
}

TEST(FastResendTest, SwitchedOffTheTimerAloneStillDeliversExactly) {
  Link link(20261223, 20, false);
  auto peer = link.pair.ConnectAndWait();
  link.pair.network.Run(2000);
  const std::vector<Bytes> sent = link.Stream(peer, 300);
  const auto& received = link.pair.server->listener.received;
  ASSERT_EQ(received.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(received[i].bytes, sent[i]) << i;
  const Net::NetStatistics statistics = peer->Statistics();
  EXPECT_GT(statistics.ReliableResent, 0u);
  EXPECT_EQ(statistics.ReliableFastResent, 0u);
}

}  // namespace
