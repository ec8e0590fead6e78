// In the low-latency mode (the engine wakes between frames) the phone's client takes the
// datagrams off the socket in its own poll, so the acks of its stream wake no library thread;
// once per frame its library thread receives them. A server keeps its thread receiving in both.
// Messages flow and are acknowledged both ways either way.
#include "tests/transport/LinkFixture.h"

namespace {

using Haldor::LiteNetNetworking::ByteArray;
using Testing::Heard;
using Testing::LinkTest;

const ByteArray kPayload = {1, 2, 3, 4};

struct Mode {
  const char* name;
  double tickPeriod;
  bool clientPollReceives;
};
void PrintTo(const Mode& p_mode, std::ostream* p_out) { *p_out << p_mode.name; }

class PollModes : public LinkTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(PollModes, TheClientsPollTakesTheDatagramsOnlyInTheLowLatencyMode) {
  rt.runtime->TickPeriod(GetParam().tickPeriod);
  StartServer();
  server->SetAutorizedConnectionCode(std::string("ABC"), false);
  Heard heard;
  auto* client = NewClient(&heard);
  client->Connect("127.0.0.1", port, "ABC");
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected() && serverHeard.connectedCodes.size() == 1; }));
  EXPECT_EQ(client->Manager()->CallerReceives(), GetParam().clientPollReceives);
  EXPECT_FALSE(server->Manager()->CallerReceives());

  ASSERT_TRUE(server->Send(server->ConnectedPeers().front(), 0x31, kPayload));
  ASSERT_TRUE(PumpUntil([&] { return !heard.messages.empty(); }));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(client->Send(0x36, kPayload));
  ASSERT_TRUE(PumpUntil([&] {
    return serverHeard.messages.size() == 5 && client->Manager()->FirstPeer()->Statistics().ReliableAcknowledged == 5 &&
           server->ConnectedPeers().front()->Statistics().ReliableAcknowledged == 1;
  }));
  EXPECT_EQ(heard.messages.front(), (ByteArray{0x31, 1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Transport, PollModes,
                         ::testing::Values(Mode{"LowLatency", 0.005, true}, Mode{"OncePerFrame", 0.0, false}),
                         [](const ::testing::TestParamInfo<Mode>& p_info) { return std::string(p_info.param.name); });

}  // namespace
