// The transport on a LAN shared with a stranger who forges datagrams with the phone's or the
// console's address (through the library's incoming datagram hook) and knows no code and no key.
// Regressions: one forged connect request dropped the sealed phone; a forged sweep of sequence
// numbers made the phone lose the console's next message; each forged message or malformed
// connect key wrote a log line of its own (tens of thousands a minute).
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <mutex>
#include <ostream>

#include "platform/engine/Log.h"
#include "platform/net/DatagramHook.h"
#include "platform/net/NetPacket.h"
#include "tests/transport/LinkFixture.h"
#include "transport/AES256AuthEncryptor.h"
#include "transport/RequestControls.h"

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::AuthorizedCodeRequestControl;
using Haldor::LiteNetNetworking::ByteArray;
using Testing::Heard;
using Testing::LinkTest;
using Testing::PeerPtr;

namespace {

namespace Protocol = Net::Protocol;
constexpr std::int64_t kFloodTicks = 637006032000000000LL;  // 2019-08-05T12:00:00Z

// Passes real traffic through unchanged and adds what the test forges.
class ForgingHook final : public Net::IDatagramHook {
 public:
  void Push(const Net::NetEndPoint& p_endpoint, const std::uint8_t* p_data, std::size_t p_size, std::int64_t) override {
    std::lock_guard lock(mutex_);
    queue_.push_back({p_endpoint, ByteArray(p_data, p_data + p_size)});
  }
  void DeliverDue(std::int64_t, const DeliverFunction& p_deliver) override {
    std::deque<Item> due;
    {
      std::lock_guard lock(mutex_);
      due.swap(queue_);
    }
    for (const Item& item : due) p_deliver(item.from, item.bytes.data(), item.bytes.size());
  }
  void Forge(const Net::NetEndPoint& p_from, ByteArray p_bytes) { Push(p_from, p_bytes.data(), p_bytes.size(), 0); }
  bool Idle() {
    std::lock_guard lock(mutex_);
    return queue_.empty();
  }

 private:
  struct Item {
    Net::NetEndPoint from;
    ByteArray bytes;
  };
  std::mutex mutex_;
  std::deque<Item> queue_;
};

std::shared_ptr<AES256AuthEncryptor> Envelope() {
  return std::make_shared<AES256AuthEncryptor>(ByteArray(32, 7), ByteArray(32, 9));
}

ByteArray ConnectRequest(std::int64_t p_time, const ByteArray& p_data) {
  ByteArray request(Protocol::kConnectRequestHeaderSize, 0);
  request[0] = Protocol::ConnectRequest;
  Net::Wire::WriteI32(request.data() + 1, Protocol::kProtocolId);
  Net::Wire::WriteI64(request.data() + 5, p_time);
  request.resize(Protocol::kConnectRequestHeaderSize + p_data.size());
  std::copy(p_data.begin(), p_data.end(), request.begin() + Protocol::kConnectRequestHeaderSize);
  return request;
}

ByteArray Key(const std::string& p_key) {
  Net::NetDataWriter writer;
  writer.Put(p_key);
  ByteArray bytes(writer.Data(), writer.Data() + writer.Length());
  return bytes;
}

class HostileLanTest : public LinkTest {
 protected:
  // A sealed link with the code "K": both sides know the keys before the peer connects.
  void ConnectSealed() {
    server->OnConnectedPeer += [this](const PeerPtr& p_peer, const std::optional<std::string>&) {
      server->RegisterEncryptorForPeer(p_peer, Envelope());
    };
    StartServer();
    server->SetAutorizedConnectionCode(std::string("K"), false);
    server->RegisterVerifierForCode("K", Envelope());
    server->Manager()->SetDatagramHooks(nullptr, serverHook);
    client = NewClient(&heard);
    client->OnConnectedPeer += [this](const PeerPtr& p_peer, const std::optional<std::string>&) {
      client->RegisterEncryptorForPeer(p_peer, Envelope());
    };
    client->RegisterVerifierForCode("K", Envelope());
    client->Connect("127.0.0.1", port, "K");
    client->Manager()->SetDatagramHooks(nullptr, clientHook);
    ASSERT_TRUE(PumpUntil(
        [&] { return client->IsConnected() && client->EncryptorCount() == 1 && server->EncryptorCount() == 1; }));
  }
  PeerPtr ServerPeer() { return server->ConnectedPeers().front(); }
  PeerPtr ClientPeer() { return client->ConnectedPeers().front(); }

  std::shared_ptr<ForgingHook> serverHook = std::make_shared<ForgingHook>();
  std::shared_ptr<ForgingHook> clientHook = std::make_shared<ForgingHook>();
  Heard heard;
  Haldor::LiteNetNetworking::LiteNetClient* client = nullptr;
};

TEST_F(HostileLanTest, AForgedConnectRequestFromThePhonesAddressDoesNotDropIt) {
  ConnectSealed();
  serverHook->Forge(ServerPeer()->EndPoint(), ConnectRequest(std::numeric_limits<std::int64_t>::max(), Key("wrong")));
  PumpFor(0.3);
  EXPECT_EQ(serverHeard.disconnections, 0);
  EXPECT_EQ(heard.disconnections, 0);
  ASSERT_TRUE(client->IsConnected());
  ASSERT_TRUE(client->Send(0x36, ByteArray{1, 2}));
  EXPECT_TRUE(PumpUntil([&] { return !serverHeard.messages.empty(); }));
}

TEST_F(HostileLanTest, AForgedSweepOfSequencesDoesNotCostThePhoneTheConsolesNextMessage) {
  ConnectSealed();
  ASSERT_TRUE(server->Send(ServerPeer(), 0x30, ByteArray{1}));  // the console opens the channel
  ASSERT_TRUE(PumpUntil([&] { return heard.messages.size() == 1; }));

  Engine::LogCapture log;
  const Net::NetEndPoint console = ClientPeer()->EndPoint();
  for (int sequence = 0; sequence < Protocol::kMaxSequence; ++sequence) {
    ByteArray forged(4 + 64, 0xA5);  // the size of a sealed short message, with no valid tag
    forged[0] = Protocol::Channeled;
    Net::Wire::WriteU16(forged.data() + 1, static_cast<std::uint16_t>(sequence));
    forged[3] = 2;  // ReliableOrdered
    clientHook->Forge(console, std::move(forged));
  }
  ASSERT_TRUE(PumpUntil([&] { return clientHook->Idle(); }));
  ASSERT_TRUE(server->Send(ServerPeer(), 0x33, ByteArray{}));  // MIC_OFF
  ASSERT_TRUE(PumpUntil([&] { return heard.messages.size() == 2; }));
  EXPECT_EQ(heard.messages.back(), ByteArray{0x33});
  EXPECT_EQ(ClientPeer()->Statistics().GateRefused, static_cast<std::uint64_t>(Protocol::kMaxSequence));
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "failed to decrypt"), 0);
}

// Each flood a stranger can aim at the console or the phone, and the line it used to cause.
struct FloodCase {
  const char* name;
  bool checkCodes;       // the console checks codes itself (else a code control does)
  bool malformedKey;     // a key whose length field runs past the datagram
  const char* fragment;  // of the line that must not repeat
};
void PrintTo(const FloodCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class ConnectFloodTest : public LinkTest, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(ConnectFloodTest, AThousandRequestsWriteAtMostAFewLines) {
  const FloodCase& flood = GetParam();
  serverConfig->CheckConnectionCodes = flood.checkCodes;
  auto* control = Engine::Assets::Create<AuthorizedCodeRequestControl>("code", std::string("K"));
  if (!flood.checkCodes) serverConfig->ConnexionRequestControl = {control};
  StartServer();
  server->SetAutorizedConnectionCode(std::string("K"), false);
  auto hook = std::make_shared<ForgingHook>();
  server->Manager()->SetDatagramHooks(nullptr, hook);
  Engine::LogCapture log;
  ByteArray malformed(4, 0);
  Net::Wire::WriteI32(malformed.data(), 0x7FFFFFFF);
  for (int i = 0; i < 1000; ++i) {
    const Net::NetEndPoint stranger("127.0.0.2", 20000 + i);
    hook->Forge(stranger, ConnectRequest(kFloodTicks + i, flood.malformedKey ? malformed : Key("wrong")));
  }
  ASSERT_TRUE(PumpUntil([&] { return hook->Idle(); }));
  PumpFor(0.3);
  EXPECT_LE(log.Count(Engine::LogLevel::Info, flood.fragment) + log.Count(Engine::LogLevel::Error, flood.fragment) +
                log.Count(Engine::LogLevel::Warning, flood.fragment),
            3)
      << log.Dump().substr(0, 2000);
  EXPECT_LE(log.Lines().size(), 12u) << log.Dump().substr(0, 2000);
  EXPECT_EQ(serverHeard.connectedCodes.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Floods, ConnectFloodTest,
                         ::testing::Values(FloodCase{"WrongCodes", true, false, "wrong Connexion code"},
                                           FloodCase{"MalformedKeysChecked", true, true, "wrong Connexion code"},
                                           FloodCase{"MalformedKeysAtACodeControl", false, true, "NetDataReader"}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(HostileLanTest, ForgedFragmentsThatFailToOpenWriteAtMostAFewLines) {
  // Fragments cannot be checked before reassembly: each forged one is opened, and refused.
  ConnectSealed();
  Engine::LogCapture log;
  const Net::NetEndPoint console = ClientPeer()->EndPoint();
  for (int sequence = 0; sequence < 1000; ++sequence) {
    ByteArray forged(10 + 64, 0x5A);
    forged[0] = Protocol::Channeled | Protocol::kFragmentedFlag;
    Net::Wire::WriteU16(forged.data() + 1, static_cast<std::uint16_t>(sequence));
    forged[3] = 2;
    Net::Wire::WriteU16(forged.data() + 4, static_cast<std::uint16_t>(sequence));  // fragment id
    Net::Wire::WriteU16(forged.data() + 6, 0);                                     // part
    Net::Wire::WriteU16(forged.data() + 8, 1);                                     // of one
    clientHook->Forge(console, std::move(forged));
  }
  ASSERT_TRUE(PumpUntil([&] { return clientHook->Idle(); }));
  PumpFor(0.3);
  EXPECT_LE(log.Count(Engine::LogLevel::Warning, "failed to decrypt"), 2) << log.Dump().substr(0, 2000);
  EXPECT_GE(log.Count(Engine::LogLevel::Warning, "failed to decrypt"), 1);
}

}  // namespace
