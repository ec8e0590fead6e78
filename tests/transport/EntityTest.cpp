/*
 * Connects client and server entities over loopback and checks who is admitted, what arrives, what
 * is sealed and what a send reports. A test usually adjusts the shared configuration, starts the
 * server, adds codes or controls, connects a client and then pumps until the expected events have
 * been recorded. Connection and message events are raised while pumping, so a check made straight
 * after a call may come too early; tests for something that must not happen pump a little longer
 * before they look. Two small doubles stand in for an encryptor and a request control, so that a
 * test can break a sealing or count the questions asked.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/transport/LinkFixture.h"
#include "transport/AES256AuthEncryptor.h"
#include "transport/RequestControls.h"

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::AuthorizedCodeRequestControl;
using Haldor::LiteNetNetworking::ByteArray;
using Haldor::LiteNetNetworking::ByteSpan;
using Haldor::LiteNetNetworking::ClientNumberRequestControl;
using Haldor::LiteNetNetworking::IEncryptor;
using Haldor::LiteNetNetworking::IRequestControl;
using Testing::Heard;
using Testing::LinkTest;
using Testing::PeerPtr;

namespace {

// Seals like the real envelope but spoils the tag of the messages it is told to.
class SpoilingEncryptor final : public IEncryptor {
 public:
  explicit SpoilingEncryptor(std::shared_ptr<IEncryptor> p_inner) : inner_(std::move(p_inner)) {}
  // Only EncryptTo obeys the two flags; this call and both ways of opening go straight to the
  // inner envelope, so the double can still read what the other end seals.
  ByteArray Encrypt(ByteSpan p_data, int p_start, int p_size) override {
    return inner_->Encrypt(p_data, p_start, p_size);
  }
  std::optional<ByteArray> Decrypt(ByteSpan p_data, int p_start, int p_size) override {
    return inner_->Decrypt(p_data, p_start, p_size);
  }
  std::size_t SealedSize(std::size_t p_plain) const override { return inner_->SealedSize(p_plain); }
  // The throw comes before the inner envelope runs, so p_out stays untouched. Spoiling comes after
  // sealing, because the tag has to be computed first: it ends the message, and one flipped bit in
  // its last byte makes it wrong.
  void EncryptTo(ByteSpan p_plain, std::span<std::uint8_t> p_out) override {
    if (throwNext) throw std::runtime_error("sealing broke");
    inner_->EncryptTo(p_plain, p_out);
    if (spoilNext) p_out.back() ^= 0x01;
    spoilNext = false;
  }
  bool DecryptTo(ByteSpan p_data, int p_start, int p_size, ByteArray& p_plain) override {
    return inner_->DecryptTo(p_data, p_start, p_size, p_plain);
  }
  std::string Name() const override { return "SpoilingEncryptor"; }
  // Holds for one sealing, as EncryptTo clears it after use; throwNext is not cleared there and
  // makes every later EncryptTo throw until the test resets it.
  bool spoilNext = false;
  bool throwNext = false;

 private:
  std::shared_ptr<IEncryptor> inner_;
};

// Records that it was asked, and answers as told.
struct CountingControl final : IRequestControl {
  explicit CountingControl(bool p_answer) : answer(p_answer) {}
  // Counts before answering and looks at neither argument, so asked tells whether the walk over
  // the controls reached this one, whatever it answers.
  bool Accept(Net::NetManager&, Net::ConnectionRequest&) override {
    ++asked;
    return answer;
  }
  std::string ToString() const override { return "[CountingControl]"; }
  bool answer;
  int asked = 0;
};

// Each call makes a separate object with the same two keys, so the ends of a link can each have
// their own and still open what the other sealed.
std::shared_ptr<AES256AuthEncryptor> Envelope() {
  return std::make_shared<AES256AuthEncryptor>(ByteArray(32, 7), ByteArray(32, 9));
}

const ByteArray kPayload = {1, 2, 3, 4};

TEST_F(LinkTest, AnAcceptedCodeConnectsAndBothSidesReportIt) {
  StartServer();  // configuring clears the codes: set them after
  server->SetAutorizedConnectionCode(std::string("ABC"), false);
  Heard heard;
  auto* client = NewClient(&heard);
  client->Connect("127.0.0.1", port, "ABC");
  EXPECT_FALSE(client->Send(0x30));  // still connecting: nothing is sent
  // Waits for both ends, since the server records the connection in its own poll; with the
  // client's state alone, front() below could be called on an empty list.
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected() && serverHeard.connectedCodes.size() == 1; }));
  EXPECT_EQ(heard.connectedCodes, (std::vector<std::optional<std::string>>{"ABC"}));
  EXPECT_EQ(serverHeard.connectedCodes.front(), "ABC");
  EXPECT_EQ(server->ConnectedPeers().size(), 1u);

  ASSERT_TRUE(client->Send(0x36, kPayload));
  ASSERT_TRUE(PumpUntil([&] { return !serverHeard.messages.empty(); }));
  // The type byte travels in front of the payload, so four payload bytes arrive as five.
  EXPECT_EQ(serverHeard.messages.front(), (ByteArray{0x36, 1, 2, 3, 4}));
}

TEST_F(LinkTest, AWrongCodeIsRejectedAndTheClientStopsItself) {
  Engine::LogCapture log;
  StartServer();
  server->SetAutorizedConnectionCode(std::string("ABC"), false);
  Heard heard;
  auto* client = NewClient(&heard);
  bool managerAliveWhenTold = false;
  // Reads the manager from inside the event. Once the pump is over the client has already stopped
  // and the pointer is null, so the order of the two could no longer be seen.
  client->OnDisconnectedPeer += [&](const PeerPtr&) { managerAliveWhenTold = client->Manager() != nullptr; };
  // Differs from the server's code in case only, which is enough to be refused.
  client->Connect("127.0.0.1", port, "abc");
  ASSERT_TRUE(PumpUntil([&] { return heard.disconnections == 1; }));
  EXPECT_TRUE(managerAliveWhenTold);  // the event comes first, then the client stops
  EXPECT_EQ(client->Manager(), nullptr);
  EXPECT_TRUE(serverHeard.connectedCodes.empty());
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[LiteNetEntity].OnConnectionRequest rejected, wrong Connexion code."),
            1);
  EXPECT_FALSE(log.Contains("abc"));  // codes never reach the log
}

TEST_F(LinkTest, ACodeClearedOnConnectionAdmitsOneClientOnly) {
  StartServer();
  // The list also holds an entry without a code, which must not get in the way of the real one.
  // The final true makes a code disappear once it has let a client in; other tests pass false to
  // keep it.
  server->SetAutorizedConnectionCode(std::vector<std::optional<std::string>>{"ONE", std::nullopt}, true);
  Heard first, second;
  auto* a = NewClient(&first);
  a->Connect("127.0.0.1", port, "ONE");
  // The server hears of the connection in its own poll, which may come after the client's.
  ASSERT_TRUE(PumpUntil([&] { return a->IsConnected() && serverHeard.connectedCodes.size() == 1; }));
  EXPECT_FALSE(server->IsAutorizedConnectionCode("ONE"));
  auto* b = NewClient(&second);
  b->Connect("127.0.0.1", port, "ONE");
  ASSERT_TRUE(PumpUntil([&] { return second.disconnections == 1; }));
  EXPECT_TRUE(second.connectedCodes.empty());
}

TEST_F(LinkTest, WithoutCodeCheckingTheCodeIsStillRememberedForItsEndpoint) {
  // Set before StartServer, as in the other tests that change the server's configuration. No code
  // is registered here, yet the one the client sent still reaches the server's connected event.
  serverConfig->CheckConnectionCodes = false;
  StartServer();
  auto* client = NewClient(nullptr);
  client->Connect("127.0.0.1", port, "anything");
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.connectedCodes.size() == 1; }));
  EXPECT_EQ(serverHeard.connectedCodes.front(), "anything");
}

TEST_F(LinkTest, TheFirstRefusingControlEndsTheWalk) {
  Engine::LogCapture log;
  serverConfig->CheckConnectionCodes = false;
  StartServer();
  CountingControl refuse(false), after(true);
  // Controls are asked in the order they were registered. The refusing one has to come first, or
  // after.asked would be 1 and the test would not show that the walk stops.
  server->RegisterRequestControl(&refuse);
  server->RegisterRequestControl(&after);
  Heard heard;
  NewClient(&heard)->Connect("127.0.0.1", port, "x");
  ASSERT_TRUE(PumpUntil([&] { return heard.disconnections == 1; }));
  EXPECT_EQ(refuse.asked, 1);
  EXPECT_EQ(after.asked, 0);
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "an IRequestControl object rejected the request."), 1);
  // One line for each registration; both controls give the same text, so the count is two.
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[LiteNetEntity].RegisterRequestControl [CountingControl]"), 2);
}

TEST_F(LinkTest, AClientCountControlAdmitsAgainOnceTheSeatIsFree) {
  serverConfig->CheckConnectionCodes = false;
  // The limit is one client: a takes the seat, b is turned away, and c gets in after a has left.
  auto* cap = Engine::Assets::Create<ClientNumberRequestControl>("cap", 1);
  serverConfig->ConnexionRequestControl = {cap};
  StartServer();
  EXPECT_EQ(server->RequestControlCount(), 1u);
  Heard first, second, third;
  auto* a = NewClient(&first);
  a->Connect("127.0.0.1", port, "a");
  ASSERT_TRUE(PumpUntil([&] { return a->IsConnected() && server->ConnectedPeers().size() == 1; }));
  NewClient(&second)->Connect("127.0.0.1", port, "b");
  ASSERT_TRUE(PumpUntil([&] { return second.disconnections == 1; }));
  EXPECT_TRUE(second.connectedCodes.empty());
  a->Manager()->FirstPeer()->Disconnect();
  // The seat is free only when the server has noticed the disconnection. Connecting c before that
  // could have it refused like b.
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.disconnections == 1; }));
  auto* c = NewClient(&third);
  c->Connect("127.0.0.1", port, "c");
  EXPECT_TRUE(PumpUntil([&] { return c->IsConnected(); }));
}

TEST_F(LinkTest, AnAuthorizedCodeControlComparesTheWholeTextExactly) {
  serverConfig->CheckConnectionCodes = false;
  auto* only = Engine::Assets::Create<AuthorizedCodeRequestControl>("only", std::string("ABC"));
  EXPECT_EQ(only->ToString(), "[AuthorizedCodeRequestControl] authorize connection code.");
  serverConfig->ConnexionRequestControl = {only};
  StartServer();
  // One key differs in case, the other only by a trailing space, so neither folding case nor
  // trimming would go unnoticed.
  for (const char* key : {"abc", "ABC "}) {
    Heard heard;
    NewClient(&heard)->Connect("127.0.0.1", port, key);
    ASSERT_TRUE(PumpUntil([&] { return heard.disconnections == 1; })) << key;
    EXPECT_TRUE(heard.connectedCodes.empty()) << key;
  }
  auto* good = NewClient(nullptr);
  good->Connect("127.0.0.1", port, "ABC");
  EXPECT_TRUE(PumpUntil([&] { return good->IsConnected(); }));
  EXPECT_EQ(ClientNumberRequestControl(3).ToString(), "[ClientNumberRequestControl] maximum 3 client(s).");
}

// Seals in both directions, and a spoiled message is dropped while the link stays up.
TEST_F(LinkTest, ASealedLinkCarriesBothWaysAndDropsATamperedMessage) {
  Engine::LogCapture log;
  // Each side installs its encryptor from its own connected event, the first moment it is handed
  // the peer. The handlers are added before the connection is made so that neither misses the
  // event.
  server->OnConnectedPeer += [&](const PeerPtr& p_peer, const std::optional<std::string>&) {
    server->RegisterEncryptorForPeer(p_peer, Envelope());
  };
  StartServer();
  server->SetAutorizedConnectionCode(std::string("K"), false);
  Heard heard;
  auto* client = NewClient(&heard);
  auto spoiler = std::make_shared<SpoilingEncryptor>(Envelope());
  client->OnConnectedPeer += [&](const PeerPtr& p_peer, const std::optional<std::string>&) {
    client->RegisterEncryptorForPeer(p_peer, spoiler);
    // If this second registration replaced the first, the spoiler would never be used and the
    // spoiled message would arrive intact.
    client->RegisterEncryptorForPeer(p_peer, Envelope());  // the first registration stays
  };
  client->Connect("127.0.0.1", port, "K");
  // Both ends must have their encryptor before anything is sent, or a message could leave in clear
  // or reach a server that cannot open it yet.
  ASSERT_TRUE(PumpUntil(
      [&] { return client->IsConnected() && client->EncryptorCount() == 1 && server->EncryptorCount() == 1; }));

  // The flag spoils 0x36 and is then cleared, so 0x37 is sealed properly and shows that the link
  // survived the dropped message.
  spoiler->spoilNext = true;
  ASSERT_TRUE(client->Send(0x36, kPayload));
  ASSERT_TRUE(client->Send(0x37, kPayload));
  ASSERT_TRUE(PumpUntil([&] { return !serverHeard.messages.empty(); }));
  // Leaves time for a second message to turn up; without it the count of one could be true merely
  // because the pump stopped early.
  PumpFor(0.1);
  ASSERT_EQ(serverHeard.messages.size(), 1u);
  EXPECT_EQ(serverHeard.messages.front(), (ByteArray{0x37, 1, 2, 3, 4}));
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[LiteNetEntity] received or failed to decrypt incoming datas"), 1);

  // The other direction: the server seals with its own envelope and the client opens through the
  // spoiler's inner one.
  ASSERT_TRUE(server->Send(server->ConnectedPeers().front(), 0x31, kPayload));
  ASSERT_TRUE(PumpUntil([&] { return !heard.messages.empty(); }));
  EXPECT_EQ(heard.messages.front(), (ByteArray{0x31, 1, 2, 3, 4}));
  EXPECT_TRUE(client->IsConnected());
}

TEST_F(LinkTest, WhatTravelsOnASealedLinkIsTheEnvelopeNotThePlaintext) {
  serverConfig->CheckConnectionCodes = false;
  StartServer();  // the server keeps the link in clear and so sees the envelope as it travels
  auto* client = NewClient(nullptr);
  client->OnConnectedPeer += [&](const PeerPtr& p_peer, const std::optional<std::string>&) {
    client->RegisterEncryptorForPeer(p_peer, Envelope());
  };
  client->Connect("127.0.0.1", port, "");
  // The library reports the link up before the frame raises the event that installs the encryptor.
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected() && client->EncryptorCount() == 1; }));
  ASSERT_TRUE(client->Send(0x36, kPayload));
  ASSERT_TRUE(PumpUntil([&] { return !serverHeard.messages.empty(); }));
  const ByteArray& wire = serverHeard.messages.front();
  // The type byte and four payload bytes make 5 plain bytes, padded to 16; with 16 bytes of IV and
  // 32 of tag that is 64. The type byte is sealed too, so the first byte on the wire is not 0x36.
  EXPECT_EQ(wire.size(), 64u);
  auto opened = Envelope()->Decrypt(wire, 0, static_cast<int>(wire.size()));
  EXPECT_EQ(opened, (ByteArray{0x36, 1, 2, 3, 4}));
}

TEST_F(LinkTest, ASealingFailureIsLoggedNothingIsSentAndTheCallerStillHearsTrue) {
  Engine::LogCapture log;
  serverConfig->CheckConnectionCodes = false;
  StartServer();
  auto* client = NewClient(nullptr);
  auto broken = std::make_shared<SpoilingEncryptor>(Envelope());
  broken->throwNext = true;
  client->OnConnectedPeer += [&](const PeerPtr& p_peer, const std::optional<std::string>&) {
    client->RegisterEncryptorForPeer(p_peer, broken);
  };
  client->Connect("127.0.0.1", port, "");
  // The library's peer is connected before the frame that raises the event registers the
  // encryptor: wait for both, or a slow run sends in clear.
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected() && client->EncryptorCount() == 1; }));
  // True although sealing throws: the exception is caught inside the send and goes to the log. A
  // message the library itself refuses is different and gives false, as a later test checks.
  EXPECT_TRUE(client->Send(0x36, kPayload));
  PumpFor(0.1);
  EXPECT_TRUE(serverHeard.messages.empty());
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[LiteNetEntity].EncryptAndSend thrown an Exception sealing broke"), 1);
}

TEST_F(LinkTest, StopClearsEveryTableAndSendsFail) {
  serverConfig->CheckConnectionCodes = false;
  auto* cap = Engine::Assets::Create<ClientNumberRequestControl>("cap", 4);
  serverConfig->ConnexionRequestControl = {cap};
  StartServer();
  server->AddAutorizedConnectionCode(std::string("A"), false);
  auto* client = NewClient(nullptr);
  client->Connect("127.0.0.1", port, "A");
  ASSERT_TRUE(PumpUntil([&] { return server->ConnectedPeers().size() == 1; }));
  // Gives the encryptor table an entry, as the control, the added code and the connection do for
  // the others; a table that was empty from the start would prove nothing after Stop.
  server->RegisterEncryptorForPeer(server->ConnectedPeers().front(), Envelope());
  // A copy taken before Stop empties the peer list, so that a send to a peer from the ended
  // session can be tried.
  const PeerPtr peer = server->ConnectedPeers().front();
  server->Stop();
  EXPECT_FALSE(server->IsConnected());
  EXPECT_EQ(server->Manager(), nullptr);
  EXPECT_EQ(server->EncryptorCount(), 0u);
  EXPECT_EQ(server->AcceptedCodeCount(), 0u);
  EXPECT_EQ(server->RequestControlCount(), 0u);
  EXPECT_EQ(server->RequestCodeCount(), 0u);
  EXPECT_TRUE(server->Peers().empty());
  EXPECT_FALSE(server->Send(peer, 0x36, kPayload));
  EXPECT_FALSE(server->Send(0x36));
}

TEST_F(LinkTest, BadSendsAreRefusedWithoutReadingPastTheArray) {
  Engine::LogCapture log;
  serverConfig->CheckConnectionCodes = false;
  StartServer();
  auto* client = NewClient(nullptr);
  client->Connect("127.0.0.1", port, "");
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }));
  // The payload has 4 bytes: from index 2, three bytes would end at 5, one past the end. The next
  // call starts before the array. The accepted call below takes two bytes from index 1, which are
  // 2 and 3.
  EXPECT_FALSE(client->Send(0x36, kPayload, 2, 3));
  EXPECT_FALSE(client->Send(0x36, kPayload, -1, 1));
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "lies outside"), 2);
  EXPECT_TRUE(client->Send(0x36, kPayload, 1, 2));
  ASSERT_TRUE(PumpUntil([&] { return !serverHeard.messages.empty(); }));
  EXPECT_EQ(serverHeard.messages.front(), (ByteArray{0x36, 2, 3}));
}

TEST_F(LinkTest, ABadAddressGoesToTheExceptionLogAndNothingFollows) {
  Engine::LogCapture log;
  Heard heard;
  auto* client = NewClient(&heard);
  // The failure is not thrown to the caller: it appears in the log as an exception, and no
  // disconnection event follows since there was never a connection.
  client->Connect("not an address", 9050, "code");
  PumpFor(0.05);
  EXPECT_EQ(log.Count(Engine::LogLevel::Exception, "not an address"), 1);
  EXPECT_EQ(heard.disconnections, 0);
  EXPECT_FALSE(client->IsConnected());
}

}  // namespace

namespace SendTests {

// A message that writes itself, and one written by a serializer specialisation.
struct Level {
  float value = 0;
  void Serialize(Net::NetDataWriter& p_writer) const { p_writer.Put(value); }
};
// Has no Serialize of its own, so a send needs the NetSerializer specialisation below to know how
// to write it.
struct Pair {
  std::int32_t a = 0, b = 0;
};

}  // namespace SendTests

// Has to stand in a namespace that encloses the template and before the first send of a Pair would
// instantiate the general one, which is why the unnamed namespace is closed and opened again
// around it.
template <>
struct Haldor::LiteNetNetworking::NetSerializer<SendTests::Pair> {
  static void Write(Net::NetDataWriter& p_writer, const SendTests::Pair& p_pair) {
    p_writer.Put(p_pair.a);
    p_writer.Put(p_pair.b);
  }
};

namespace {

TEST_F(LinkTest, GenericSendsWriteTheTypeByteThenTheObject) {
  Engine::LogCapture log;
  serverConfig->CheckConnectionCodes = false;
  StartServer();
  auto* client = NewClient(nullptr);
  const SendTests::Level level{1.0f};
  const SendTests::Pair pair{1, -2};
  EXPECT_FALSE(client->Send(0x38, &level));  // not connected yet
  client->Connect("127.0.0.1", port, "");
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }));
  ASSERT_TRUE(client->Send(0x38, &level));
  ASSERT_TRUE(client->Send(0x39, &pair));
  // A null object sends the type byte alone. The type is spelled out because it cannot be deduced
  // from nullptr.
  ASSERT_TRUE(client->Send<SendTests::Level>(0x3A, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 3; }));
  // Numbers travel low byte first: 1.0f is 0x3F800000 and arrives as 00 00 80 3F, and -2 is
  // 0xFFFFFFFE and arrives as FE FF FF FF.
  EXPECT_EQ(serverHeard.messages[0], (ByteArray{0x38, 0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(serverHeard.messages[1], (ByteArray{0x39, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(serverHeard.messages[2], (ByteArray{0x3A}));

  client->Manager()->FirstPeer()->Disconnect();
  // Taken before the next pump, while the server still lists the peer; once it has handled the
  // disconnection the list would be empty.
  const PeerPtr gone = server->ConnectedPeers().front();
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.disconnections == 1; }));
  EXPECT_FALSE(server->Send(gone, 0x38, &level));
  // One such warning in the whole test, although two sends returned false.
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[LiteNetEntity] try to send to a "), 1);
}

TEST_F(LinkTest, TheEntityIsTheLibrarysLogSinkWhileConfigured) {
  std::vector<std::string> lines;
  auto* client = NewClient(nullptr);
  client->SetNetLogger([&](Net::NetLogLevel, const std::string& p_text) { lines.push_back(p_text); });
  // The sink is one pointer for the whole process. NewClient alone is enough to claim it, without
  // a connection, and Stop must give it back so that the library is not left with a pointer to a
  // stopped entity.
  EXPECT_EQ(Net::NetDebug::Logger(), client);
  Net::NetDebug::Write(Net::NetLogLevel::Info, "from the library");
  EXPECT_EQ(lines, std::vector<std::string>{"from the library"});
  client->Stop();
  EXPECT_EQ(Net::NetDebug::Logger(), nullptr);
}

}  // namespace

namespace {

// Pins: a message the library refused (too large for an unreliable or sequenced channel) was
// reported as sent. Send gives the library's answer, in clear and sealed.
TEST_F(LinkTest, AMessageTheLibraryRefusesIsReportedAsNotSent) {
  serverConfig->CheckConnectionCodes = false;
  StartServer();
  // Set before NewClient so that the client is configured with it. On this channel 3000 bytes are
  // refused, while 100 go through.
  clientConfig->OutgoingDeliveryMethod = Net::DeliveryMethod::Sequenced;
  auto* client = NewClient(nullptr);
  client->Connect("127.0.0.1", port, "");
  // The library says connected before the poll raises the event that lists the peer.
  ASSERT_TRUE(PumpUntil([&] { return client->IsConnected() && !client->Peers().empty(); }));
  const ByteArray large(3000, 7);
  const ByteArray small(100, 7);
  EXPECT_FALSE(client->Send(0x36, large));
  EXPECT_TRUE(client->Send(0x37, small));
  // Only the client gets an encryptor, so the server hears the second small message as a raw
  // envelope. It still counts as a message, which is why only the first one's type byte is
  // checked.
  client->RegisterEncryptorForPeer(client->Peers().front(), Envelope());
  EXPECT_FALSE(client->Send(0x36, large));
  EXPECT_TRUE(client->Send(0x37, small));
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 2; }));
  PumpFor(0.1);
  EXPECT_EQ(serverHeard.messages.size(), 2u);
  EXPECT_EQ(serverHeard.messages.front().front(), 0x37);
}

}  // namespace
