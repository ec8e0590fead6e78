// A stranger on the same LAN forges datagrams with a peer's address and no keys. Each case pins
// a fault the library had: one forged connect request dropped a connected peer, or shadowed the
// peer's real reconnect for 5 s; a wrong-key flood filled the undecided-request slots so a peer
// with the right key never got in; a forged sweep of sequence numbers dragged the ordered channel
// ahead so the real next message was dropped; forged acks released packets without a trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>

#include "platform/net/NetPacket.h"
#include "platform/net/NetPeer.h"
#include "tests/net/NetTestSupport.h"

namespace {

using NetTest::Bytes;
using NetTest::Pair;
namespace Protocol = Net::Protocol;

Bytes ConnectRequest(std::int64_t p_time, const std::string& p_key) {
  Net::NetDataWriter key;
  key.Put(p_key);
  Bytes request(Protocol::kConnectRequestHeaderSize + key.Length(), 0);
  request[0] = Protocol::ConnectRequest;
  Net::Wire::WriteI32(request.data() + 1, Protocol::kProtocolId);
  Net::Wire::WriteI64(request.data() + 5, p_time);
  std::copy(key.Data(), key.Data() + key.Length(), request.begin() + Protocol::kConnectRequestHeaderSize);
  return request;
}

Bytes Text(const std::string& p_text) {
  Bytes bytes(p_text.begin(), p_text.end());
  return bytes;
}

bool SendText(Net::NetPeer& p_peer, const std::string& p_text) {
  const Bytes bytes = Text(p_text);
  return p_peer.Send(bytes.data(), bytes.size(), Net::DeliveryMethod::ReliableOrdered);
}

bool Received(const NetTest::Recorder& p_listener, const Bytes& p_bytes) {
  for (const auto& message : p_listener.received) {
    if (message.bytes == p_bytes) return true;
  }
  return false;
}

// Whether the server checks keys as requests arrive (the transport sets it) or leaves every
// request to the application's decision: the connected peer must survive either way.
struct KeyCheckCase {
  const char* name;
  bool inLibrary;
};
void PrintTo(const KeyCheckCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class ForgedRequestTest : public ::testing::TestWithParam<KeyCheckCase> {
 protected:
  void SetUp() override {
    if (GetParam().inLibrary) pair.server->host->AcceptedKeys(std::vector<std::string>{"key"});
  }
  Pair pair;
};

TEST_P(ForgedRequestTest, AWrongKeyWithTheLargestTimeKeepsTheConnectedPeer) {
  auto peer = pair.ConnectAndWait();
  ASSERT_TRUE(peer);
  pair.network.Inject(pair.clientAddress, pair.serverAddress,
                      ConnectRequest(std::numeric_limits<std::int64_t>::max(), "wrong"));
  pair.network.Run(300);
  EXPECT_TRUE(pair.server->listener.disconnected.empty());
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
  ASSERT_TRUE(SendText(*peer, "still here"));
  EXPECT_TRUE(pair.network.RunUntil([&] { return Received(pair.server->listener, Text("still here")); }, 1000));
}

TEST_P(ForgedRequestTest, ANewAttemptWithTheRightKeyStillReplacesTheConnection) {
  ASSERT_TRUE(pair.ConnectAndWait());
  pair.network.Inject(pair.clientAddress, pair.serverAddress,
                      ConnectRequest(std::numeric_limits<std::int64_t>::max(), "key"));
  pair.network.Run(50);
  ASSERT_EQ(pair.server->listener.disconnected.size(), 1u);
  EXPECT_EQ(pair.server->listener.disconnected[0].reason, Net::DisconnectReason::RemoteClose);
  EXPECT_EQ(pair.server->listener.connected.size(), 2u);
}

TEST_P(ForgedRequestTest, ARefusalDoesNotShadowALaterRequestWithTheRightKey) {
  // The forger gets in first with a time no real client reaches; the client is away, so the
  // refusal stays unanswered (an answer would make the server forget it).
  pair.client->online = false;
  pair.network.Inject(pair.clientAddress, pair.serverAddress,
                      ConnectRequest(std::numeric_limits<std::int64_t>::max() - 1, "wrong"));
  pair.network.Run(10);
  ASSERT_TRUE(pair.server->listener.connected.empty());
  pair.client->online = true;
  pair.Connect();
  EXPECT_TRUE(pair.network.RunUntil(
      [&] { return !pair.client->listener.connected.empty() && !pair.server->listener.connected.empty(); }, 1200));
}

INSTANTIATE_TEST_SUITE_P(KeyChecks, ForgedRequestTest,
                         ::testing::Values(KeyCheckCase{"ByTheApplication", false}, KeyCheckCase{"OnArrival", true}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST(HostileLanTest, ARightKeyIsAdmittedWithinTwoAttemptsUnderAWrongKeyFlood) {
  Pair pair;
  pair.server->host->AcceptedKeys(std::vector<std::string>{"key"});
  int endpoint = 0;
  std::int64_t time = NetTest::kExampleTicks;
  // 100 wrong-key requests from fresh endpoints every millisecond, between two polls: more than
  // the undecided-request slots hold.
  auto flood = [&] {
    for (int i = 0; i < 100; ++i, ++endpoint) {
      const Net::NetEndPoint from("10.8." + std::to_string(endpoint / 250 % 250) + "." + std::to_string(endpoint % 250),
                                  30000 + endpoint % 20000);
      const Bytes request = ConnectRequest(++time, "wrong-" + std::to_string(endpoint));
      pair.server->host->Receive(from, request.data(), request.size());
    }
  };
  for (int ms = 0; ms < 200; ++ms) {
    flood();
    pair.network.Run(1);
  }
  pair.Connect();
  for (int ms = 0; ms < 3000 && pair.client->listener.connected.empty(); ++ms) {
    flood();
    pair.network.Run(1);
  }
  ASSERT_EQ(pair.client->listener.connected.size(), 1u);
  EXPECT_LE(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Protocol::ConnectRequest).size(), 2u);
  EXPECT_LE(pair.server->host->RecordCount(), 1u);  // no wrong key took a record
  EXPECT_GT(pair.server->host->KeyRefusals(), 0u);
}

TEST(HostileLanTest, AForgedSweepOfSequenceNumbersChangesNoChannelStateBehindTheGate) {
  Pair pair;
  // Stands in for the transport's tag check: the real sender's messages pass, forgeries do not.
  pair.client->host->SetMessageGate(pair.serverAddress, [](const std::uint8_t* p_data, std::size_t p_size) {
    return p_size >= 7 && std::string(reinterpret_cast<const char*>(p_data), 7) == "sealed:";
  });
  auto peer = pair.ConnectAndWait();
  ASSERT_TRUE(peer);
  auto serverPeer = pair.ServerPeer();
  ASSERT_TRUE(SendText(*serverPeer, "sealed:assign"));
  ASSERT_TRUE(pair.network.RunUntil([&] { return Received(pair.client->listener, Text("sealed:assign")); }, 500));

  const std::uint8_t channel = 2;  // ReliableOrdered
  for (int sequence = 0; sequence < Protocol::kMaxSequence; ++sequence) {
    Bytes forged = {Protocol::Channeled, 0, 0, channel, 'x', 'x'};
    Net::Wire::WriteU16(forged.data() + 1, static_cast<std::uint16_t>(sequence));
    pair.network.Inject(pair.serverAddress, pair.clientAddress, forged);
  }
  ASSERT_TRUE(SendText(*serverPeer, "sealed:mic off"));
  EXPECT_TRUE(pair.network.RunUntil([&] { return Received(pair.client->listener, Text("sealed:mic off")); }, 1000));
  EXPECT_EQ(peer->Statistics().GateRefused, static_cast<std::uint64_t>(Protocol::kMaxSequence));
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
}

Bytes ReliableAck(int p_windowStart, std::initializer_list<int> p_sequences) {
  Bytes ack(Protocol::kReliableAckSize, 0);
  ack[0] = Protocol::Ack;
  Net::Wire::WriteU16(ack.data() + 1, static_cast<std::uint16_t>(p_windowStart));
  ack[3] = 2;  // ReliableOrdered
  for (int sequence : p_sequences) ack[4 + (sequence % 64) / 8] |= static_cast<std::uint8_t>(1u << (sequence % 8));
  return ack;
}

TEST(HostileLanTest, ImplausibleAcknowledgementsAreCountedAndGenuineOnesAreNot) {
  Pair pair;
  Net::LinkSimulation latency;
  latency.MinLatencyMs = latency.MaxLatencyMs = 20;
  pair.network.SetLinks(pair.serverAddress, pair.clientAddress, latency);
  auto peer = pair.ConnectAndWait();
  ASSERT_TRUE(peer);
  pair.network.Run(2500);  // pings measure the round trip (40 ms)
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(SendText(*peer, "m" + std::to_string(i)));
  pair.network.Run(300);
  EXPECT_EQ(peer->Statistics().ReliableAcknowledged, 3u);
  EXPECT_EQ(peer->Statistics().ImplausibleAcks, 0u);

  // Sequence 3 is acknowledged the moment it leaves, long before any reply could come back.
  ASSERT_TRUE(SendText(*peer, "m3"));
  pair.network.Inject(pair.serverAddress, pair.clientAddress, ReliableAck(0, {0, 1, 2, 3}));
  EXPECT_EQ(peer->Statistics().ImplausibleAcks, 1u);
  // Sequence 10 was never sent.
  pair.network.Inject(pair.serverAddress, pair.clientAddress, ReliableAck(0, {10}));
  EXPECT_EQ(peer->Statistics().ImplausibleAcks, 2u);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
}

}  // namespace
