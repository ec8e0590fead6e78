// MTU discovery between two hosts, on connection numbers 0 and 1, and the checks a host ignores.
#include <gtest/gtest.h>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using NetTest::Bytes;
using NetTest::Pair;

// Builds a check or its answer: the kind byte, the size in bytes 1 to 4, zeros, and the size again
// in the last four bytes. For 1164 the second copy starts at offset 1160. Sizes below 9 would make
// the two copies overlap or overrun.
Bytes MtuPacket(std::uint8_t p_header, int p_size) {
  Bytes packet(static_cast<std::size_t>(p_size), 0);
  packet[0] = p_header;
  Net::Wire::WriteI32(packet.data() + 1, p_size);
  Net::Wire::WriteI32(packet.data() + p_size - 4, p_size);
  return packet;
}

TEST(MtuTest, TwoHostsDiscoverTheLargestSizeAndUseIt) {
  for (int connectionNumber : {0, 1}) {
    Pair pair;
    if (connectionNumber == 1) {
      pair.ConnectAndWait()->Disconnect();
      pair.network.Run(100);
      pair.Connect();
      // ConnectAndWait would return at once here, because the first connection is still in both
      // recorders' lists. Counting two connections waits for the new one.
      ASSERT_TRUE(pair.network.RunUntil([&] { return pair.client->listener.connected.size() == 2; }, 1000));
    } else {
      pair.ConnectAndWait();
    }
    auto peer = pair.client->listener.connected.back();
    EXPECT_EQ(peer->Mtu(), 508);
    pair.network.Sent().clear();
    ASSERT_TRUE(pair.network.RunUntil([&] { return peer->Mtu() == 1432 && pair.ServerPeer()->Mtu() == 1432; }, 8000));
    const auto checks = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::MtuCheck);
    std::vector<std::size_t> sizes;
    for (const auto& check : checks) {
      sizes.push_back(check.bytes.size());
      EXPECT_EQ(check.bytes[0], 0x0C | (connectionNumber << 5));  // our real N bits
    }
    // The exact list shows that each size is tried once and in rising order, and that the starting
    // size of 508 is not probed.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1164, 1392, 1404, 1424, 1432}));
    for (const auto& ok : pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::MtuOk)) {
      EXPECT_EQ(ok.bytes[0], 0x0D | (connectionNumber << 5));
    }
    // The bigger MTU raises the limits of the methods that do not fragment.
    const Bytes fits(1431, 1);
    const Bytes tooBig(1432, 2);
    // An unreliable message carries one header byte, so 1431 + 1 = 1432 just fits and 1432 + 1
    // does not.
    EXPECT_TRUE(peer->Send(fits.data(), fits.size(), Net::DeliveryMethod::Unreliable));
    EXPECT_FALSE(peer->Send(tooBig.data(), tooBig.size(), Net::DeliveryMethod::Unreliable));
    const Bytes fourK = NetTest::Pattern(4160, 1);
    pair.network.Sent().clear();
    ASSERT_TRUE(peer->Send(fourK.data(), fourK.size(), Net::DeliveryMethod::ReliableOrdered));
    // The clock has not moved since Send, so all fragments must leave within that call. Each gives
    // up 10 bytes to headers: 1432 - 10 = 1422, and 4160 splits into 1422, 1422 and 1316.
    const auto parts = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Channeled);
    ASSERT_EQ(parts.size(), 3u);  // 1422-byte chunks
    EXPECT_EQ(parts[0].bytes.size(), 1432u);
    for (const auto& part : parts) EXPECT_LE(part.bytes.size(), 1432u);
    // The unreliable message sent above is the first of the two, so the large one is at index 1.
    ASSERT_TRUE(pair.network.RunUntil([&] { return pair.server->listener.received.size() == 2; }, 1000));
    EXPECT_EQ(pair.server->listener.received[1].bytes, fourK);
  }
}

TEST(MtuTest, ChecksThatDoNotValidateAreIgnored) {
  Pair pair;
  pair.ConnectAndWait();
  pair.network.Sent().clear();
  Bytes badTrailer = MtuPacket(0x0C, 1164);
  Net::Wire::WriteI32(badTrailer.data() + 1160, 1165);
  Bytes badLead = MtuPacket(0x0C, 1164);
  Net::Wire::WriteI32(badLead.data() + 1, 1392);
  const Bytes tooSmall = MtuPacket(0x0C, 400);
  for (const Bytes& check : {badTrailer, badLead, tooSmall})
    pair.network.Inject(pair.clientAddress, pair.serverAddress, check);
  EXPECT_TRUE(pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::MtuOk).empty());
  // A valid one is answered, unchanged apart from the kind.
  const Bytes valid = MtuPacket(0x0C, 1164);
  pair.network.Inject(pair.clientAddress, pair.serverAddress, valid);
  const auto answers = pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::MtuOk);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].bytes, MtuPacket(0x0D, 1164));
}

TEST(MtuTest, ConsoleStyleCheckWithoutNBitsIsDroppedOnALaterConnection) {
  Pair pair;
  pair.ConnectAndWait()->Disconnect();
  pair.network.Run(100);
  pair.Connect();
  ASSERT_TRUE(pair.network.RunUntil([&] { return pair.client->listener.connected.size() == 2; }, 1000));
  pair.network.Sent().clear();
  // The connection number sits above the low five bits. The live connection is number 1, so 0x0C,
  // which carries number 0, is dropped, while 0x0C | (1 << 5) = 0x2C is answered.
  pair.network.Inject(pair.serverAddress, pair.clientAddress, MtuPacket(0x0C, 1164));
  EXPECT_TRUE(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::MtuOk).empty());
  pair.network.Inject(pair.serverAddress, pair.clientAddress, MtuPacket(0x2C, 1164));
  EXPECT_EQ(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::MtuOk).size(), 1u);
}

TEST(MtuTest, AnUnansweredSideStopsAfterThreeChecks) {
  Pair pair;
  pair.ConnectAndWait();
  // The server never answers checks (a link that drops big datagrams): its MtuOks are lost
  // and so are its own checks, so the client's counter is never reset.
  Net::LinkSimulation dropAll;
  dropAll.LossPercent = 100;
  // Only the server's direction is cut; the client's checks still arrive and are answered, but no
  // answer gets back.
  pair.network.SetLink(pair.serverAddress, pair.clientAddress, dropAll);
  // The client hears nothing for the 10 seconds run below, which would pass the default time-out
  // of 5 seconds and end the connection before the count is taken. Sixty seconds keeps both sides
  // connected.
  pair.server->host->Config([] {
    Net::NetConfig config;
    config.DisconnectTimeout = 60000;
    return config;
  }());
  pair.client->host->Config([] {
    Net::NetConfig config;
    config.DisconnectTimeout = 60000;
    return config;
  }());
  pair.network.Sent().clear();
  pair.network.Run(10000);
  EXPECT_EQ(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::MtuCheck).size(), 3u);
  EXPECT_EQ(pair.client->listener.connected[0]->Mtu(), 508);
}

}  // namespace
