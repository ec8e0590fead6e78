// Regression: a flood of wrong-key connection requests locked a phone with the right key out of
// the server. Each refusal became a shutting-down record that held one of the 512 seats for 5 s,
// so a few hundred refusals a second from 600 endpoints kept the table full and the real client's
// request was dropped. Refusals now live in a bounded table of their own and hold no seat.
#include <gtest/gtest.h>

#include <random>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using NetTest::Bytes;
using NetTest::Pair;

// Wrong-key requests from 600 endpoints at about 2000 a second: each endpoint starts a fresh
// attempt (a larger T) most of the time and repeats its last one otherwise.
class WrongKeyFlood {
 public:
  static constexpr int kEndpoints = 600;

  explicit WrongKeyFlood(std::uint32_t p_seed) : random_(p_seed), times_(kEndpoints, NetTest::kExampleTicks) {}

  static Net::NetEndPoint EndPoint(int p_index) {
    return {"10.9." + std::to_string(p_index / 200) + "." + std::to_string(p_index % 200), 20000 + p_index};
  }

  // Two requests per millisecond.
  void Send(NetTest::MemoryNetwork::Node& p_server) {
    for (int i = 0; i < 2; ++i) {
      const int index = static_cast<int>(random_() % kEndpoints);
      if (random_() % 4 != 0)
        times_[static_cast<std::size_t>(index)] += static_cast<std::int64_t>(1 + random_() % 1000);
      Net::NetDataWriter key;
      key.Put("wrong-" + std::to_string(random_() % 10000));
      Bytes request(13, 0);
      request[0] = Net::Protocol::ConnectRequest;
      Net::Wire::WriteI32(request.data() + 1, Net::Protocol::kProtocolId);
      Net::Wire::WriteI64(request.data() + 5, times_[static_cast<std::size_t>(index)]);
      request.insert(request.end(), key.Data(), key.Data() + key.Length());
      p_server.host->Receive(EndPoint(index), request.data(), request.size());
      ++sent;
    }
  }

  int sent = 0;

 private:
  std::mt19937 random_;
  std::vector<std::int64_t> times_;
};

TEST(FloodTest, RightKeyConnectsAndExchangesDataUnderAWrongKeyFlood) {
  Pair pair;
  WrongKeyFlood flood(20261223);
  auto step = [&](int p_ms) {
    for (int i = 0; i < p_ms; ++i) {
      flood.Send(*pair.server);
      pair.network.Run(1);
    }
  };
  // The flood is in full swing (5 s: every seat would be taken by now) before the client comes.
  step(5000);
  const Net::NetConfig limits;
  EXPECT_LE(pair.server->host->RecordCount(), static_cast<std::size_t>(limits.MaxPendingRequests));
  EXPECT_LE(pair.server->host->RefusedCount(), static_cast<std::size_t>(WrongKeyFlood::kEndpoints));
  EXPECT_GT(pair.server->host->RefusedCount(), 0u);

  auto peer = pair.Connect();
  for (int ms = 0; ms < 6000 && (pair.client->listener.connected.empty() || pair.server->listener.connected.empty());
       ++ms) {
    step(1);
  }
  ASSERT_EQ(pair.client->listener.connected.size(), 1u);
  ASSERT_EQ(pair.server->listener.connected.size(), 1u);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());

  // Both ways, in order and exactly once, while the flood goes on.
  std::vector<Bytes> sent;
  for (int i = 0; i < 200; ++i) {
    sent.push_back(NetTest::Pattern(300 + static_cast<std::size_t>(i), static_cast<std::uint32_t>(i)));
    ASSERT_TRUE(peer->Send(sent.back().data(), sent.back().size(), Net::DeliveryMethod::ReliableOrdered));
    ASSERT_TRUE(pair.ServerPeer()->Send(sent.back().data(), sent.back().size(), Net::DeliveryMethod::ReliableOrdered));
    step(5);
  }
  step(500);
  ASSERT_EQ(pair.server->listener.received.size(), sent.size());
  ASSERT_EQ(pair.client->listener.received.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(pair.server->listener.received[i].bytes, sent[i]) << i;
    EXPECT_EQ(pair.client->listener.received[i].bytes, sent[i]) << i;
  }
  EXPECT_EQ(pair.client->host->ConnectedPeersCount(), 1);
  EXPECT_GE(flood.sent, 12000);  // thousands of refusals during the exchange
  // Every wrong key was refused, none accepted; the one real peer is the only connected record.
  EXPECT_EQ(pair.server->listener.connected.size(), 1u);
  EXPECT_EQ(pair.server->host->ConnectedPeersCount(), 1);
}

TEST(FloodTest, ARefusalIsAnsweredAndARepeatOfItGetsTheSameAnswerWithoutANewRequest) {
  Pair pair;
  pair.server->listener.decide = [](Net::ConnectionRequest& p_request) {
    Net::NetDataWriter reason;
    reason.Put("no");
    p_request.Reject(reason);
  };
  const Net::NetEndPoint stranger("10.0.0.7", 7007);
  Net::NetDataWriter key;
  key.Put("wrong");
  Bytes request(13, 0);
  request[0] = Net::Protocol::WithConnectionNumber(Net::Protocol::ConnectRequest, 2);
  Net::Wire::WriteI32(request.data() + 1, Net::Protocol::kProtocolId);
  Net::Wire::WriteI64(request.data() + 5, NetTest::kExampleTicks);
  request.insert(request.end(), key.Data(), key.Data() + key.Length());
  pair.network.Inject(stranger, pair.serverAddress, request);
  pair.network.Run(1);
  ASSERT_EQ(pair.server->listener.requests.size(), 1u);
  EXPECT_EQ(pair.server->host->RecordCount(), 0u);
  EXPECT_EQ(pair.server->host->RefusedCount(), 1u);
  // The refusal: a Disconnect with the request's N and T, then the reject data.
  Bytes expected = {0x47, 0x00, 0x20, 0x24, 0x71, 0x9C, 0x19, 0xD7, 0x08, 0x02, 0, 0, 0, 'n', 'o'};
  auto answers = pair.network.SentBetween(pair.serverAddress, stranger);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].bytes, expected);

  // The same attempt repeated: the same answer, no new request for the application.
  pair.network.Inject(stranger, pair.serverAddress, request);
  pair.network.Run(1);
  EXPECT_EQ(pair.server->listener.requests.size(), 1u);
  answers = pair.network.SentBetween(pair.serverAddress, stranger);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].bytes, expected);

  // An older attempt is ignored; a newer one is a new request, with the next connection number.
  Bytes older = request;
  Net::Wire::WriteI64(older.data() + 5, NetTest::kExampleTicks - 1);
  pair.network.Inject(stranger, pair.serverAddress, older);
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, stranger).size(), 2u);
  Bytes newer = request;
  Net::Wire::WriteI64(newer.data() + 5, NetTest::kExampleTicks + 1);
  pair.network.Inject(stranger, pair.serverAddress, newer);
  pair.network.Run(1);
  ASSERT_EQ(pair.server->listener.requests.size(), 2u);
  answers = pair.network.SentBetween(pair.serverAddress, stranger);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2].bytes[0], 0x67);  // N = 3

  // A ShutdownOk ends the refusal, and the refusal is forgotten after the disconnect time-out.
  pair.network.Inject(stranger, pair.serverAddress, Bytes{0x10});
  EXPECT_EQ(pair.server->host->RefusedCount(), 0u);
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, stranger).size(), 3u);  // no PeerNotFound for it
  Bytes third = request;
  Net::Wire::WriteI64(third.data() + 5, NetTest::kExampleTicks + 2);
  pair.network.Inject(stranger, pair.serverAddress, third);
  pair.network.Run(1);
  EXPECT_EQ(pair.server->host->RefusedCount(), 1u);
  pair.network.Run(5100);
  EXPECT_EQ(pair.server->host->RefusedCount(), 0u);
}

TEST(FloodTest, TheRefusedTableIsBounded) {
  Net::NetConfig config;
  config.MaxRefusedEndpoints = 50;
  Pair pair(config);
  pair.server->listener.decide = [](Net::ConnectionRequest& p_request) { p_request.Reject(); };
  pair.network.RecordDatagrams(false);
  WrongKeyFlood flood(7);
  for (int ms = 0; ms < 500; ++ms) {
    flood.Send(*pair.server);
    pair.network.Run(1);
    ASSERT_LE(pair.server->host->RefusedCount(), 50u);
  }
  EXPECT_EQ(pair.server->host->RefusedCount(), 50u);
  EXPECT_EQ(pair.server->host->RecordCount(), 0u);
}

}  // namespace
