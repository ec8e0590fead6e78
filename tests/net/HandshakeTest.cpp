// Connection life between two in-memory hosts on a manual clock: handshake, rejection, attempts
// running out, time-outs, disconnects from either side, reconnects and lost-peer detection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::ConnectionState;
using Net::DisconnectReason;
using NetTest::Bytes;
using NetTest::Pair;

TEST(HandshakeTest, MatchingKeyConnectsBothSides) {
  Pair pair;
  auto peer = pair.Connect("key");
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Connecting);
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.connected.empty(); }, 1000));
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Connected);
  ASSERT_EQ(pair.server->listener.requests.size(), 1u);
  const auto& request = pair.server->listener.requests[0];
  EXPECT_EQ(request->RemoteEndPoint(), pair.clientAddress);
  EXPECT_EQ(request->Type(), Net::ConnectionRequestType::Incoming);
  // The connection data stays readable from its start, however often it is read.
  EXPECT_EQ(request->Data().GetString(), "key");
  EXPECT_EQ(request->Data().GetString(), "key");
  ASSERT_EQ(pair.server->listener.connected.size(), 1u);
  EXPECT_EQ(pair.server->listener.connected[0]->EndPoint(), pair.clientAddress);
  EXPECT_EQ(pair.client->host->ConnectedPeersCount(), 1);
  EXPECT_EQ(pair.server->host->ConnectedPeersCount(), 1);
  EXPECT_EQ(pair.client->host->FirstPeer(), peer);
  // Exactly one request and one accept went over the wire.
  EXPECT_EQ(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest).size(), 1u);
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::ConnectAccept).size(), 1u);
}

TEST(HandshakeTest, WrongKeyIsRejectedWithoutData) {
  Pair pair;
  auto peer = pair.Connect("wrong");
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 2000));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::Rejected);
  EXPECT_TRUE(pair.client->listener.disconnected[0].data.empty());
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);
  EXPECT_TRUE(pair.client->listener.connected.empty());
  EXPECT_TRUE(pair.server->listener.connected.empty());
  EXPECT_TRUE(pair.server->listener.disconnected.empty());  // a reject raises nothing locally
  // The client answered the reject with a ShutdownOk, which ends the server's repeats.
  EXPECT_FALSE(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ShutdownOk).empty());
  pair.network.Run(1000);
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::Disconnect).size(), 1u);
}

TEST(HandshakeTest, RejectDataReachesTheClientAndTheFirstDecisionStands) {
  Pair pair;
  pair.server->listener.decide = [](Net::ConnectionRequest& p_request) {
    Net::NetDataWriter reason;
    reason.Put("bye");
    p_request.Reject(reason);
    EXPECT_EQ(p_request.Accept(), nullptr);  // too late: rejected already
    p_request.Reject();
    EXPECT_TRUE(p_request.Decided());
  };
  pair.Connect();
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 2000));
  const auto& info = pair.client->listener.disconnected[0];
  EXPECT_EQ(info.reason, DisconnectReason::Rejected);
  EXPECT_EQ(info.data, (Bytes{0x03, 0, 0, 0, 'b', 'y', 'e'}));
  EXPECT_TRUE(pair.server->listener.connected.empty());
}

TEST(HandshakeTest, AcceptThenRejectKeepsTheConnection) {
  Pair pair;
  pair.server->listener.decide = [](Net::ConnectionRequest& p_request) {
    EXPECT_NE(p_request.Accept(), nullptr);
    p_request.Reject();
    EXPECT_EQ(p_request.Accept(), nullptr);
  };
  pair.ConnectAndWait();
  pair.network.Run(500);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
  EXPECT_EQ(pair.client->host->ConnectedPeersCount(), 1);
}

TEST(HandshakeTest, ConnectAttemptsRunOutAfterElevenRequests) {
  Pair pair;
  pair.server->online = false;  // nobody answers
  auto peer = pair.Connect();
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 10000));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::ConnectionFailed);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);
  const auto requests = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest);
  ASSERT_EQ(requests.size(), 11u);
  for (const auto& request : requests) EXPECT_EQ(request.bytes, requests[0].bytes);  // same T every time
  // Failure comes after 10 repeats more than 500 ms apart: between 5.5 and 5.7 s.
  EXPECT_GE(pair.network.NowUs(), 5'500'000);
  EXPECT_LE(pair.network.NowUs(), 5'700'000);
}

TEST(HandshakeTest, FewerAttemptsWhenConfigured) {
  Net::NetConfig config;
  config.MaxConnectAttempts = 2;
  config.ReconnectDelay = 100;
  Pair pair(config);
  pair.server->online = false;
  pair.Connect();
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 2000));
  EXPECT_EQ(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest).size(), 3u);
}

TEST(HandshakeTest, SilentPeerTimesOutOnBothSides) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  auto serverPeer = pair.ServerPeer();
  pair.network.Run(3000);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Connected);  // pings kept it alive
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
  EXPECT_FALSE(pair.client->listener.latencies.empty());

  pair.server->online = false;
  const std::int64_t silentSince = pair.network.NowUs();
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 7000));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::Timeout);
  EXPECT_GT(pair.network.NowUs() - silentSince, 5'000'000 - 1'000'000);  // last packet arrived up to 1 s before
  // The client still tells the (silent) server that it closed.
  EXPECT_FALSE(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Disconnect).empty());

  pair.server->online = true;
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.server->listener.disconnected.empty(); }, 7000));
  EXPECT_EQ(serverPeer->ConnectionState(), ConnectionState::Disconnected);
}

TEST(HandshakeTest, ClientDisconnectIsSeenAsRemoteCloseAndAcknowledged) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  Net::NetDataWriter data;
  data.Put("bye");
  peer->Disconnect(data);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::ShuttingDown);
  EXPECT_FALSE(peer->Send(data, Net::DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.server->listener.disconnected.empty(); }, 1000));
  EXPECT_EQ(pair.server->listener.disconnected[0].reason, DisconnectReason::RemoteClose);
  EXPECT_EQ(pair.server->listener.disconnected[0].data, (Bytes{0x03, 0, 0, 0, 'b', 'y', 'e'}));
  ASSERT_EQ(pair.client->listener.disconnected.size(), 1u);
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::LocalDisconnect);
  pair.network.Run(100);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);  // the ShutdownOk arrived
  pair.network.Run(2000);
  EXPECT_EQ(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Disconnect).size(), 1u);
}

TEST(HandshakeTest, ServerDisconnectRepeatsUntilAnsweredWhenLossy) {
  Pair pair;
  pair.ConnectAndWait();
  // The first Disconnect is lost; the repeat 300 ms later gets through.
  Net::LinkSimulation dropAll;
  dropAll.LossPercent = 100;
  pair.network.SetLink(pair.serverAddress, pair.clientAddress, dropAll);
  pair.ServerPeer()->Disconnect();
  pair.network.Run(200);
  pair.network.SetLink(pair.serverAddress, pair.clientAddress, {});
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 1000));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::RemoteClose);
  pair.network.Run(50);
  EXPECT_EQ(pair.ServerPeer()->ConnectionState(), ConnectionState::Disconnected);
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::Disconnect).size(), 2u);
}

TEST(HandshakeTest, ReconnectAfterDisconnectUsesTheNextConnectionNumberAndALargerT) {
  Pair pair;
  auto first = pair.ConnectAndWait();
  first->Disconnect();
  pair.network.Run(200);
  auto second = pair.Connect();
  ASSERT_NE(second, first);
  ASSERT_TRUE(pair.network.RunUntil([&] { return pair.client->listener.connected.size() == 2; }, 2000));
  const auto requests = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].bytes[0], 0x05);
  EXPECT_EQ(requests[1].bytes[0], 0x25);  // N = 1
  EXPECT_GT(Net::Wire::ReadI64(requests[1].bytes.data() + 5), Net::Wire::ReadI64(requests[0].bytes.data() + 5));
  // The server replaced its old record; traffic on the new connection works.
  const Bytes hello = {1, 2, 3};
  EXPECT_TRUE(second->Send(hello.data(), hello.size(), Net::DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.server->listener.received.empty(); }, 1000));
  EXPECT_EQ(pair.server->listener.received[0].bytes, hello);
  EXPECT_EQ(pair.server->listener.received[0].peer, pair.ServerPeer());
}

TEST(HandshakeTest, LostAcceptIsResentOnTheRepeatedRequest) {
  Pair pair;
  Net::LinkSimulation dropAll;
  dropAll.LossPercent = 100;
  pair.network.SetLink(pair.serverAddress, pair.clientAddress, dropAll);
  pair.Connect();
  pair.network.Run(100);
  EXPECT_EQ(pair.server->listener.connected.size(), 1u);
  pair.network.SetLink(pair.serverAddress, pair.clientAddress, {});
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.connected.empty(); }, 1000));
  EXPECT_EQ(pair.server->listener.requests.size(), 1u);  // the repeat raised no second request
  EXPECT_EQ(pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::ConnectAccept).size(), 2u);
}

TEST(HandshakeTest, WrongProtocolIdIsAnsweredAndEndsTheAttempt) {
  Pair pair;
  auto peer = pair.Connect();
  const Net::NetEndPoint stranger("10.0.0.3", 7000);
  // A request with protocol id 8 is answered with InvalidProtocol and raises nothing.
  Bytes request = {0x05, 0x08, 0, 0, 0, 0, 0x20, 0x24, 0x71, 0x9C, 0x19, 0xD7, 0x08};
  pair.network.Inject(stranger, pair.serverAddress, request);
  auto answers = pair.network.SentBetween(pair.serverAddress, stranger);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].bytes, (Bytes{0x12}));
  EXPECT_EQ(pair.server->host->RecordCount(), 0u);
  // The client's attempt ends when the server it calls answers InvalidProtocol.
  pair.network.Inject(pair.serverAddress, pair.clientAddress, Bytes{0x12});
  pair.network.Run(1);
  ASSERT_EQ(pair.client->listener.disconnected.size(), 1u);
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::InvalidProtocol);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);
}

TEST(HandshakeTest, RestartedServerMakesTheClientDropTheDeadLink) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  // The server loses all state (a restart); the client's next ping meets PeerNotFound, then the
  // probe/echo exchange closes the client's record within a round trip.
  pair.server->host->Stop(false);
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 1500));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::RemoteClose);
  EXPECT_LT(pair.network.NowUs(), 3'000'000);
  // Each packet that met the empty server (a ping, an MTU probe) got the short answer and was
  // followed by a probe carrying the connection's T; the server echoed it as phase 1.
  const auto probes = pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::PeerNotFound);
  ASSERT_FALSE(probes.empty());
  const std::int64_t connectTime = Net::Wire::ReadI64(
      pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::ConnectRequest)[0].bytes.data() +
      5);
  for (const auto& probe : probes) {
    ASSERT_EQ(probe.bytes.size(), 10u);
    EXPECT_EQ(probe.bytes[1], 0x00);
    EXPECT_EQ(Net::Wire::ReadI64(probe.bytes.data() + 2), connectTime);
  }
  const auto answers = pair.network.SentBetween(pair.serverAddress, pair.clientAddress, Net::Protocol::PeerNotFound);
  ASSERT_GE(answers.size(), 2u);
  EXPECT_EQ(answers[0].bytes, (Bytes{0x11}));
  Bytes expectedEcho = probes[0].bytes;
  expectedEcho[1] = 0x01;
  EXPECT_NE(std::find_if(answers.begin(), answers.end(), [&](const auto& p_d) { return p_d.bytes == expectedEcho; }),
            answers.end());
}

TEST(HandshakeTest, SendWhileNotConnectedReturnsFalseAndQueuesNothing) {
  Pair pair;
  pair.server->online = false;
  auto peer = pair.Connect();
  const Bytes data = {9, 9, 9};
  for (auto method :
       {Net::DeliveryMethod::Unreliable, Net::DeliveryMethod::ReliableOrdered, Net::DeliveryMethod::Sequenced,
        Net::DeliveryMethod::ReliableUnordered, Net::DeliveryMethod::ReliableSequenced}) {
    EXPECT_FALSE(peer->Send(data.data(), data.size(), method));
  }
  pair.server->online = true;
  pair.network.RunUntil([&] { return !pair.server->listener.connected.empty(); }, 2000);
  pair.network.Run(1000);
  EXPECT_TRUE(pair.server->listener.received.empty());
  EXPECT_TRUE(pair.network.SentBetween(pair.clientAddress, pair.serverAddress, Net::Protocol::Channeled).empty());
}

TEST(HandshakeTest, UndecidedRequestExpiresAndLateDecisionsDoNothing) {
  Pair pair;
  pair.server->listener.decide = nullptr;  // the application never decides in time
  pair.Connect();
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 10000));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, DisconnectReason::ConnectionFailed);
  // The first request expired after the disconnect time-out (the client's last repeats may have
  // raised a fresh one); deciding it now does nothing.
  ASSERT_FALSE(pair.server->listener.requests.empty());
  EXPECT_EQ(pair.server->listener.requests[0]->Accept(), nullptr);
  EXPECT_EQ(pair.server->host->ConnectedPeersCount(), 0);
  pair.network.Run(6000);
  EXPECT_EQ(pair.server->host->RecordCount(), 0u);
}

TEST(HandshakeTest, StopTellsPeersAndForgetsEverything) {
  Pair pair;
  auto peer = pair.ConnectAndWait();
  pair.client->host->Stop(true);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);
  EXPECT_EQ(pair.client->host->RecordCount(), 0u);
  EXPECT_FALSE(peer->Send(nullptr, 0, Net::DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.server->listener.disconnected.empty(); }, 100));
  EXPECT_EQ(pair.server->listener.disconnected[0].reason, DisconnectReason::RemoteClose);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());  // a stop raises no event
}

}  // namespace

namespace {

// Both hosts call each other at once: each hears a peer-to-peer request while its own is out,
// accepts it, and the two end up with one connection between them that carries data both ways.
TEST(HandshakeTest, SimultaneousConnectEndsInOneConnection) {
  Pair pair;
  Net::NetDataWriter key;
  key.Put("key");
  auto fromClient = pair.client->host->Connect(pair.serverAddress, key.Data(), key.Length());
  auto fromServer = pair.server->host->Connect(pair.clientAddress, key.Data(), key.Length());
  ASSERT_NE(fromClient, nullptr);
  ASSERT_NE(fromServer, nullptr);
  ASSERT_TRUE(pair.network.RunUntil(
      [&] { return !pair.client->listener.connected.empty() && !pair.server->listener.connected.empty(); }, 2000));
  pair.network.Run(200);
  EXPECT_EQ(pair.client->host->ConnectedPeersCount(), 1);
  EXPECT_EQ(pair.server->host->ConnectedPeersCount(), 1);
  EXPECT_EQ(pair.client->listener.connected.size(), 1u);
  EXPECT_EQ(pair.server->listener.connected.size(), 1u);
  bool peerToPeer = false;
  for (const auto& request : pair.server->listener.requests) {
    peerToPeer = peerToPeer || request->Type() == Net::ConnectionRequestType::PeerToPeer;
  }
  for (const auto& request : pair.client->listener.requests) {
    peerToPeer = peerToPeer || request->Type() == Net::ConnectionRequestType::PeerToPeer;
  }
  EXPECT_TRUE(peerToPeer);

  const Bytes ping = {1, 2, 3};
  ASSERT_TRUE(pair.client->listener.connected[0]->Send(ping.data(), ping.size(), Net::DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.server->listener.connected[0]->Send(ping.data(), ping.size(), Net::DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(pair.network.RunUntil(
      [&] { return !pair.client->listener.received.empty() && !pair.server->listener.received.empty(); }, 2000));
  EXPECT_EQ(pair.client->listener.received[0].bytes, ping);
  EXPECT_EQ(pair.server->listener.received[0].bytes, ping);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
  EXPECT_TRUE(pair.server->listener.disconnected.empty());
}

}  // namespace

namespace {

// Fault pinned: the socket heard no ICMP errors (unconnected, without IP_RECVERR), so a closed
// port on the console looked like silence and the phone said "no answer" 5.6 s later. Two
// port-unreachable answers end the attempt with the error; one (a game still opening its port)
// does not, nor does any for a link that is up.
TEST(HandshakeTest, AClosedPortEndsTheConnectAttemptWithItsError) {
  Pair pair;
  pair.server->online = false;
  pair.Connect();
  pair.network.Run(100);
  pair.client->host->ReportUnreachable(pair.serverAddress, ECONNREFUSED);
  pair.client->host->ReportUnreachable(pair.serverAddress, EHOSTUNREACH);  // left to the attempts
  pair.network.Run(100);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
  pair.client->host->ReportUnreachable(pair.serverAddress, ECONNREFUSED);
  ASSERT_TRUE(pair.network.RunUntil([&] { return !pair.client->listener.disconnected.empty(); }, 100));
  EXPECT_EQ(pair.client->listener.disconnected[0].reason, Net::DisconnectReason::ConnectionFailed);
  EXPECT_EQ(pair.client->listener.disconnected[0].socketError, ECONNREFUSED);
  EXPECT_LT(pair.network.NowUs(), 1'000'000);
}

TEST(HandshakeTest, AnIcmpErrorForALinkThatIsUpChangesNothing) {
  Pair pair;
  pair.ConnectAndWait();
  for (int i = 0; i < 3; ++i) pair.client->host->ReportUnreachable(pair.serverAddress, ECONNREFUSED);
  pair.client->host->ReportUnreachable(Net::NetEndPoint("10.0.0.9", 9050), ECONNREFUSED);  // no such peer
  pair.network.Run(500);
  EXPECT_TRUE(pair.client->listener.disconnected.empty());
  EXPECT_EQ(pair.client->host->ConnectedPeersCount(), 1);
}

}  // namespace
