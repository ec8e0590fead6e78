// The largest payload that reaches the peer in one datagram: a message of exactly that size goes
// as one reliable packet, one byte more goes in fragments, sealed or in clear.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/transport/LinkFixture.h"
#include "transport/AES256AuthEncryptor.h"

using Testing::PeerPtr;

namespace {

struct SealCase {
  const char* name;
  bool sealed;
};

void PrintTo(const SealCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class SingleDatagram : public Testing::LinkTest, public ::testing::WithParamInterface<SealCase> {
 protected:
  // Sends a message of p_bytes after the type byte; the reliable packets it took.
  std::uint64_t PacketsOf(const PeerPtr& p_peer, int p_bytes) {
    const std::uint64_t before = p_peer->Statistics().ReliableSent;
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(p_bytes), 0x5A);
    EXPECT_TRUE(client->Send(0x3B, payload));
    PumpUntil([&] { return p_peer->Statistics().ReliableAcknowledged >= p_peer->Statistics().ReliableSent; }, 2.0);
    return p_peer->Statistics().ReliableSent - before;
  }

  Testing::LiteNetClient* client = nullptr;
};

TEST_P(SingleDatagram, TheLargestSingleDatagramPayloadIsExactlyTheLimit) {
  StartServer();
  server->SetAutorizedConnectionCode(std::string("CODE"), false);
  client = NewClient(nullptr);
  EXPECT_EQ(client->LargestSingleDatagramPayload(nullptr), 0);
  client->Connect("127.0.0.1", port, "CODE");
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }));
  const PeerPtr peer = client->Manager()->FirstPeer();
  ASSERT_NE(peer, nullptr);
  const int clear = client->LargestSingleDatagramPayload(peer);
  if (GetParam().sealed) {
    client->RegisterEncryptorForPeer(peer, std::make_shared<Haldor::LiteNetNetworking::AES256AuthEncryptor>(
                                               std::vector<std::uint8_t>(32, 1), std::vector<std::uint8_t>(32, 2)));
    EXPECT_LT(client->LargestSingleDatagramPayload(peer), clear - 48);  // an IV, a block of padding, a tag
  }
  PumpFor(0.3);  // past the first-send hold

  // The MTU discovery may raise the limit between two sends: measure again when it did.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int mtu = peer->Mtu();
    const int limit = client->LargestSingleDatagramPayload(peer);
    const std::uint64_t fits = PacketsOf(peer, limit);
    const std::uint64_t over = PacketsOf(peer, limit + 1);
    if (peer->Mtu() != mtu) continue;
    EXPECT_EQ(fits, 1u) << "MTU " << mtu << ", " << limit << " bytes";
    EXPECT_EQ(over, 2u) << "MTU " << mtu << ", " << limit + 1 << " bytes";
    return;
  }
  FAIL() << "the MTU kept changing";
}

INSTANTIATE_TEST_SUITE_P(Seals, SingleDatagram, ::testing::Values(SealCase{"Clear", false}, SealCase{"Sealed", true}),
                         [](const ::testing::TestParamInfo<SealCase>& p_info) {
                           return std::string(p_info.param.name);
                         });

}  // namespace
