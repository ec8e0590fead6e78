// NetManager over real UDP sockets on loopback: handshake, traffic under simulated loss, events
// only on the polling thread, time-out, unconnected messages, IPv6, and stopping from a callback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/NetDebug.h"
#include "platform/net/NetManager.h"
#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Net::ConnectionState;
using Net::DeliveryMethod;
using Net::DisconnectReason;
using NetTest::Bytes;
using NetTest::Recorder;

// Polls both managers every millisecond until the condition holds (at most p_maxMs of wall time).
bool PollUntil(std::initializer_list<Net::NetManager*> p_managers, const std::function<bool()>& p_condition,
               int p_maxMs = 5000) {
  // The steady clock keeps the limit right if the system time is changed during a run. It is
  // checked once per round, so a slow callback can overrun it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(p_maxMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // Polling comes before the check so that events already queued count in this round. The
    // callbacks run inside PollEvents on this thread, so conditions read the recorders without a
    // lock.
    for (Net::NetManager* manager : p_managers) manager->PollEvents();
    if (p_condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A last look after the deadline, without another poll. With p_maxMs at 0 the loop body is
  // skipped and this is the whole result.
  return p_condition();
}

// The recorders are declared before the managers that hold pointers to them. Members are destroyed
// in reverse order, so the listeners outlive the managers.
struct Loopback : ::testing::Test {
  Recorder serverEvents;
  Recorder clientEvents;
  Net::NetManager server{&serverEvents};
  Net::NetManager client{&clientEvents};

  // Starts both managers and waits for the handshake. It uses EXPECT because ASSERT needs a void
  // function, so callers check the returned peer for null themselves. LocalPort is read after
  // Start, as no fixed port is requested.
  std::shared_ptr<Net::NetPeer> Connect(const std::string& p_host = "127.0.0.1") {
    EXPECT_TRUE(server.Start());
    EXPECT_TRUE(client.Start());
    auto peer = client.Connect(p_host, server.LocalPort(), "key");
    EXPECT_NE(peer, nullptr);
    // Both sides are awaited because client and server report the connection through separate
    // events, which may surface in different rounds.
    EXPECT_TRUE(PollUntil({&server, &client},
                          [&] { return !clientEvents.connected.empty() && !serverEvents.connected.empty(); }));
    return peer;
  }
};

TEST_F(Loopback, ConnectsAndExchangesMessagesWithEventsOnThePollingThread) {
  auto peer = Connect();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Connected);
  EXPECT_EQ(client.FirstPeer(), peer);
  EXPECT_EQ(client.ConnectedPeersCount(), 1);
  std::vector<std::shared_ptr<Net::NetPeer>> peers;
  server.GetPeers(peers, ConnectionState::Connected);
  ASSERT_EQ(peers.size(), 1u);
  EXPECT_EQ(peers[0]->EndPoint(), Net::NetEndPoint("127.0.0.1", client.LocalPort()));
  EXPECT_EQ(peer->EndPoint().ToString(), "127.0.0.1:" + std::to_string(server.LocalPort()));

  Net::NetDataWriter writer;
  // Each round sends the same message both ways: ordered to the server, unordered to the client.
  // That is why the contents are checked by index on the server's list alone.
  for (int i = 0; i < 50; ++i) {
    writer.Reset();
    writer.Put(static_cast<std::int32_t>(i));
    writer.Put("hello");
    ASSERT_TRUE(peer->Send(writer, DeliveryMethod::ReliableOrdered));
    ASSERT_TRUE(peers[0]->Send(writer, DeliveryMethod::ReliableUnordered));
  }
  // The count must be exactly 50 on both sides in the same round. A surplus message would keep the
  // condition false until the wait runs out.
  ASSERT_TRUE(PollUntil({&server, &client},
                        [&] { return serverEvents.received.size() == 50 && clientEvents.received.size() == 50; }));
  for (int i = 0; i < 50; ++i) {
    Net::NetDataReader reader(serverEvents.received[static_cast<std::size_t>(i)].bytes.data(),
                              serverEvents.received[static_cast<std::size_t>(i)].bytes.size());
    // Fields are read in the order they were written: the integer, then the string.
    EXPECT_EQ(reader.GetInt(), i);
    EXPECT_EQ(reader.GetString(), "hello");
  }
  const auto self = std::this_thread::get_id();
  for (const auto& id : serverEvents.callbackThreads) EXPECT_EQ(id, self);
  for (const auto& id : clientEvents.callbackThreads) EXPECT_EQ(id, self);
}

TEST_F(Loopback, ReliableOrderedSurvivesALossyLink) {
  Net::LinkSimulation bad;
  bad.LossPercent = 10;
  bad.DuplicatePercent = 10;
  bad.ReorderPercent = 10;
  bad.MaxLatencyMs = 5;
  bad.Seed = 11;
  // The simulators go in before Connect, so the handshake has to get through the same loss,
  // duplication and reordering as the messages.
  client.SetDatagramHooks(std::make_shared<Net::LinkSimulator>(bad), std::make_shared<Net::LinkSimulator>(bad));
  bad.Seed = 12;
  server.SetDatagramHooks(std::make_shared<Net::LinkSimulator>(bad), std::make_shared<Net::LinkSimulator>(bad));
  auto peer = Connect();
  ASSERT_NE(peer, nullptr);
  std::vector<Bytes> sent;
  for (int i = 0; i < 100; ++i) {
    // At 4160 bytes a message exceeds a 1500-byte datagram and needs at least three, so losing one
    // piece must not lose or reorder the whole.
    sent.push_back(NetTest::Pattern(4160, static_cast<std::uint32_t>(i)));
    ASSERT_TRUE(peer->Send(sent.back().data(), sent.back().size(), DeliveryMethod::ReliableOrdered));
  }
  ASSERT_TRUE(PollUntil(
      {&server, &client}, [&] { return serverEvents.received.size() >= sent.size(); }, 15000));
  // The wait above ends at the hundredth message. This pause and one more poll give late
  // duplicates time to surface before the exact count is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.PollEvents();
  ASSERT_EQ(serverEvents.received.size(), sent.size());
  // ASSERT stops at the first mismatch, since one lost position would make the messages after it
  // differ too.
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(serverEvents.received[i].bytes, sent[i]) << i;
}

TEST_F(Loopback, WrongKeyIsRejected) {
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(client.Start());
  auto peer = client.Connect("127.0.0.1", server.LocalPort(), "nope");
  // Connect hands back a peer before the server has answered, so the refusal has to be awaited as
  // a disconnect event.
  ASSERT_TRUE(PollUntil({&server, &client}, [&] { return !clientEvents.disconnected.empty(); }));
  EXPECT_EQ(clientEvents.disconnected[0].reason, DisconnectReason::Rejected);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);
  EXPECT_TRUE(serverEvents.connected.empty());
}

TEST_F(Loopback, PeerThatGoesSilentTimesOut) {
  Net::NetConfig quick;
  quick.DisconnectTimeout = 600;  // keeps the test short; the default is 5000 ms
  // Set before Connect, so the connection runs with the short limit from its start.
  client.Config(quick);
  auto peer = Connect();
  ASSERT_NE(peer, nullptr);
  server.Stop(false);  // gone without a word
  // The 3000 ms wait is five times the configured 600 ms but below the 5000 ms default, so the
  // test fails if the setting is ignored.
  ASSERT_TRUE(PollUntil(
      {&client}, [&] { return !clientEvents.disconnected.empty(); }, 3000));
  EXPECT_EQ(clientEvents.disconnected[0].reason, DisconnectReason::Timeout);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);
}

TEST_F(Loopback, StopNotifiesTheRemoteAndIsFinal) {
  auto peer = Connect();
  ASSERT_NE(peer, nullptr);
  client.Stop();
  EXPECT_FALSE(client.IsRunning());
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Disconnected);
  EXPECT_FALSE(peer->Send(nullptr, 0, DeliveryMethod::ReliableOrdered));
  EXPECT_EQ(client.FirstPeer(), nullptr);
  ASSERT_TRUE(PollUntil({&server}, [&] { return !serverEvents.disconnected.empty(); }));
  EXPECT_EQ(serverEvents.disconnected[0].reason, DisconnectReason::RemoteClose);
  // Stopping locally raises no disconnect event on the stopping side, even on a later poll. The
  // caller learns of it from the peer's state, while the remote gets RemoteClose.
  client.PollEvents();
  EXPECT_TRUE(clientEvents.disconnected.empty());
  EXPECT_TRUE(client.Start());  // a stopped manager starts again
}

TEST_F(Loopback, StartRulesAndConnectFailures) {
  EXPECT_EQ(client.Connect("127.0.0.1", 9, "key"), nullptr);  // not started
  ASSERT_TRUE(server.Start());
  EXPECT_FALSE(server.Start());
  Recorder otherEvents;
  Net::NetManager other(&otherEvents);
  EXPECT_FALSE(other.Start(server.LocalPort()));  // the port is taken
  ASSERT_TRUE(client.Start());
  // Unlike the call before Start, which gives null, a host that can't be resolved gives a peer
  // that is already Disconnected. The reason follows as an event on a later poll, carrying this
  // same peer object.
  auto unresolved = client.Connect("", 9050, "key");
  ASSERT_NE(unresolved, nullptr);
  EXPECT_EQ(unresolved->ConnectionState(), ConnectionState::Disconnected);
  ASSERT_TRUE(PollUntil({&client}, [&] { return !clientEvents.disconnected.empty(); }));
  EXPECT_EQ(clientEvents.disconnected[0].reason, DisconnectReason::UnknownHost);
  EXPECT_EQ(clientEvents.disconnected[0].peer, unresolved);
}

TEST_F(Loopback, UnconnectedMessagesAndBroadcastsOnlyWhenEnabled) {
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(client.Start());
  const Net::NetEndPoint target("127.0.0.1", server.LocalPort());
  Net::NetDataWriter payload;
  payload.Put(std::uint8_t{0xAA});
  payload.Put(std::uint8_t{0xBB});
  ASSERT_TRUE(client.SendUnconnectedMessage(payload, target));
  // Absence can't be awaited with a condition, so the datagram gets a fixed 50 ms to arrive before
  // the check that nothing was delivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server.PollEvents();
  EXPECT_TRUE(serverEvents.unconnected.empty());

  server.UnconnectedMessagesEnabled(true);
  server.BroadcastReceiveEnabled(true);
  ASSERT_TRUE(client.SendUnconnectedMessage(payload, target));
  // A broadcast datagram, sent straight to the loopback address.
  const int raw = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(raw, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.LocalPort()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The first byte marks the datagram as a broadcast and is stripped before delivery: three bytes
  // go out and the listener sees AA BB, the same payload as the plain message.
  const std::uint8_t broadcast[] = {0x0E, 0xAA, 0xBB};
  ASSERT_EQ(sendto(raw, broadcast, sizeof broadcast, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 3);
  // A datagram longer than any peer may send is dropped.
  const std::vector<std::uint8_t> huge(1500, 0x08);
  sendto(raw, huge.data(), huge.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
  close(raw);
  ASSERT_TRUE(PollUntil({&server}, [&] { return serverEvents.unconnected.size() >= 2; }));
  // Leaves time for the oversized datagram, sent last, to show up as a third message if it were
  // let through.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  server.PollEvents();
  ASSERT_EQ(serverEvents.unconnected.size(), 2u);
  for (const auto& message : serverEvents.unconnected) EXPECT_EQ(message.bytes, (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(serverEvents.unconnected[0].from, Net::NetEndPoint("127.0.0.1", client.LocalPort()));
  int broadcasts = 0;
  // The comparison adds 1 for a broadcast and 0 otherwise, so a total of 1 out of two messages
  // means the other kept its plain type.
  for (const auto& message : serverEvents.unconnected)
    broadcasts += message.type == Net::UnconnectedMessageType::Broadcast;
  EXPECT_EQ(broadcasts, 1);
}

TEST_F(Loopback, ConnectsOverIPv6WhereTheMachineHasIt) {
  ASSERT_TRUE(server.Start());
  if (!server.IPv6Enabled()) GTEST_SKIP() << "no IPv6 on this machine";
  // The first start was needed just to learn whether IPv6 is available. Connect expects its own
  // Start to succeed, and Start returns false on a running manager.
  server.Stop();
  auto peer = Connect("::1");
  ASSERT_NE(peer, nullptr);
  EXPECT_TRUE(peer->EndPoint().IsIPv6());
  // The brackets separate the colons of the address from the one before the port.
  EXPECT_EQ(peer->EndPoint().ToString(), "[::1]:" + std::to_string(server.LocalPort()));
  const Bytes message = NetTest::Pattern(2000, 4);
  ASSERT_TRUE(peer->Send(message.data(), message.size(), DeliveryMethod::ReliableOrdered));
  ASSERT_TRUE(PollUntil({&server, &client}, [&] { return !serverEvents.received.empty(); }));
  EXPECT_EQ(serverEvents.received[0].bytes, message);
}

// The client entity stops (and forgets) its manager from inside the disconnect callback.
class StopsOnDisconnect : public Recorder {
 public:
  // Points at the test's own unique_ptr, so the reset in the callback is visible there as null. It
  // is filled in later because the manager needs this listener to exist first.
  std::unique_ptr<Net::NetManager>* owner = nullptr;
  void OnPeerDisconnected(const std::shared_ptr<Net::NetPeer>& p_peer, const Net::DisconnectInfo& p_info) override {
    // Recorded first, while the manager that raised the event still exists.
    Recorder::OnPeerDisconnected(p_peer, p_info);
    (*owner)->Stop();
    // Destroys the manager while its PollEvents is still on the call stack, so PollEvents must not
    // touch its members once this callback returns.
    owner->reset();
  }
};

TEST(ManagerTest, StoppingAndDestroyingFromACallbackIsSafe) {
  Recorder serverEvents;
  Net::NetManager server(&serverEvents);
  ASSERT_TRUE(server.Start());
  StopsOnDisconnect clientEvents;
  auto client = std::make_unique<Net::NetManager>(&clientEvents);
  clientEvents.owner = &client;
  ASSERT_TRUE(client->Start());
  client->Connect("127.0.0.1", server.LocalPort(), "key");
  // The client is polled inside the condition behind a null check, not through the list. The list
  // holds raw pointers, and one to the client would dangle after the callback destroys it.
  ASSERT_TRUE(PollUntil({&server}, [&] {
    if (client) client->PollEvents();
    return !serverEvents.connected.empty() && !clientEvents.connected.empty();
  }));
  serverEvents.connected[0]->Disconnect();
  ASSERT_TRUE(PollUntil({&server}, [&] {
    if (client) client->PollEvents();
    return client == nullptr;
  }));
  // Stop, called from within the callback, must not raise a second disconnect event.
  EXPECT_EQ(clientEvents.disconnected.size(), 1u);
  EXPECT_EQ(clientEvents.disconnected[0].reason, DisconnectReason::RemoteClose);
}

class ThreadRecordingLogger : public Net::INetLogger {
 public:
  void WriteNet(Net::NetLogLevel p_level, const std::string& p_text) override {
    // Guards both lists, so a call from a thread other than the polling one would be recorded
    // intact and then caught by the thread check.
    std::lock_guard<std::mutex> lock(mutex);
    lines.emplace_back(p_level, p_text);
    threads.push_back(std::this_thread::get_id());
  }
  std::mutex mutex;
  std::vector<std::pair<Net::NetLogLevel, std::string>> lines;
  std::vector<std::thread::id> threads;
};

TEST_F(Loopback, LibraryLogLinesReachTheSinkOnThePollingThread) {
  ThreadRecordingLogger logger;
  // The logger is global to the library and this one is a local, so it is detached below before it
  // goes out of scope.
  Net::NetDebug::Logger(&logger);
  auto peer = Connect();
  ASSERT_NE(peer, nullptr);
  const Bytes tooBig(600, 1);
  // An Unreliable message of 600 bytes is refused at once with false, although ReliableOrdered
  // takes 4160 bytes. The refusal also writes the error line looked for below.
  EXPECT_FALSE(peer->Send(tooBig.data(), tooBig.size(), DeliveryMethod::Unreliable));
  server.Stop(false);
  Net::NetConfig quick;
  quick.DisconnectTimeout = 300;
  // Changed while the connection is already up: the timeout line must appear within the 3000 ms
  // wait, which the 5000 ms default would miss.
  client.Config(quick);
  PollUntil(
      {&client}, [&] { return !clientEvents.disconnected.empty(); }, 3000);
  // One more poll delivers log lines still queued when the disconnect event ended the wait.
  client.PollEvents();
  Net::NetDebug::Logger(nullptr);
  bool refused = false;
  bool timedOut = false;
  for (const auto& [level, text] : logger.lines) {
    // The refusal must be logged at Error level, while the timeout line counts at whatever level
    // it has.
    refused = refused || (level == Net::NetLogLevel::Error && text.find("refused") != std::string::npos);
    timedOut = timedOut || text.find("Timeout") != std::string::npos;
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(timedOut);
  for (const auto& id : logger.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
