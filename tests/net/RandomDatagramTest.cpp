// Soak of the datagram entry with seeded random input, bounded for CI: 200 000 datagrams from a
// connected peer's address and from strangers. Longer runs by hand:
//   NET_SOAK_DATAGRAMS=20000000 NET_SOAK_SEED=7 net_tests --gtest_filter='RandomDatagram*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using NetTest::Bytes;

long EnvOr(const char* p_name, long p_default) {
  const char* value = std::getenv(p_name);
  return value != nullptr ? std::strtol(value, nullptr, 10) : p_default;
}

// Mostly short datagrams of valid kinds with the right N bits and plausible fields, some of anything.
void RandomDatagram(std::mt19937& p_random, Bytes& p_bytes) {
  const std::size_t size = p_random() % 4 == 0 ? p_random() % 1500 : p_random() % 40;
  p_bytes.resize(size);
  for (auto& byte : p_bytes) byte = static_cast<std::uint8_t>(p_random());
  if (size == 0) return;
  if (p_random() % 3 != 0) p_bytes[0] = static_cast<std::uint8_t>((p_random() % 20) | (p_random() % 8 == 0 ? 0x80 : 0));
  const std::uint8_t property = p_bytes[0] & 0x1F;
  if (size > 3 && property <= 2) p_bytes[3] = static_cast<std::uint8_t>(p_random() % 6);  // near-valid channel ids
  if (size > 3 && property <= 1) Net::Wire::WriteU16(p_bytes.data() + 1, static_cast<std::uint16_t>(p_random() % 128));
  if (size > 6 && property == 15) Net::Wire::WriteU16(p_bytes.data() + 1, static_cast<std::uint16_t>(p_random() % 16));
  if (size > 9 && (p_bytes[0] & 0x80) != 0)
    Net::Wire::WriteU16(p_bytes.data() + 8, static_cast<std::uint16_t>(p_random() % 8));
}

TEST(RandomDatagramTest, NothingFromAnyoneCrashesOrGrowsWithoutBound) {
  const long count = EnvOr("NET_SOAK_DATAGRAMS", 200000);
  const auto seed = static_cast<std::uint32_t>(EnvOr("NET_SOAK_SEED", 20240601));
  NetTest::Pair pair;
  pair.ConnectAndWait();
  pair.network.RecordDatagrams(false);
  pair.client->online = false;  // the junk below comes "from" the client's address as well
  std::vector<Net::NetEndPoint> strangers;
  for (int i = 0; i < 1000; ++i)
    strangers.emplace_back("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250), 1000 + i % 3);
  std::mt19937 random(seed);
  Bytes datagram;
  for (long i = 0; i < count; ++i) {
    const Net::NetEndPoint& from = random() % 2 == 0 ? pair.clientAddress : strangers[random() % strangers.size()];
    RandomDatagram(random, datagram);
    pair.server->host->Receive(from, datagram.data(), datagram.size());
    if (i % 100 == 0) pair.network.Run(1);
  }
  pair.network.Run(100);
  const Net::NetConfig limits;
  EXPECT_LE(pair.server->host->RecordCount(), static_cast<std::size_t>(limits.MaxPeers));
  EXPECT_LE(pair.server->host->QueuedEventCount(), limits.MaxQueuedEvents);

  // The host still serves a new client normally.
  auto& fresh = pair.network.Add("10.0.0.50", 6000);
  Net::NetDataWriter key;
  key.Put("key");
  auto peer = fresh.host->Connect(pair.serverAddress, key.Data(), key.Length());
  ASSERT_TRUE(pair.network.RunUntil([&] { return !fresh.listener.connected.empty(); }, 2000));
  const Bytes message = NetTest::Pattern(3000, 9);
  ASSERT_TRUE(peer->Send(message.data(), message.size(), Net::DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil(
      [&] {
        for (const auto& received : pair.server->listener.received) {
          if (received.peer->EndPoint() == fresh.address && received.bytes == message) return true;
        }
        return false;
      },
      2000));
}

}  // namespace
