#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "app/ConsoleSelection.h"
#include "app/GameGlobals.h"
#include "audio/AudioData.h"
#include "link/AudioFrame.h"
#include "link/LiteNetGameClient.h"
#include "link/LiteNetNetMessageAssign.h"
#include "link/LiteNetNetMessageFloat.h"
#include "link/NetworkController.h"
#include "pairing/Responses.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Settings.h"
#include "tests/gameclient/PhoneFixture.h"
#include "tools/pairing-service/PairingService.h"
#include "transport/AES256AuthEncryptor.h"

using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionConnectResult;
using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::ByteArray;
using Haldor::LiteNetNetworking::Color;
using Haldor::LiteNetNetworking::LiteNetNetMessageAssign;
using Haldor::LiteNetNetworking::LiteNetNetMessageFloat;
using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;
using Haldor::Network::Client::NetworkMessageType;
using Haldor::Network::Client::TypeByte;
using Testing::PeerPtr;

namespace {

const ByteArray kEncKey(32, 0x11), kAuthKey(32, 0x22);

AudioData Pending(int p_count) {
  AudioData data;
  data.Capacity(p_count + 16);
  data.Offset(3);
  data.Length(p_count);
  for (int i = 0; i < p_count; ++i) data.Item(i, static_cast<float>(i % 200) / 400.0f);
  return data;
}

// The phone's game client against a console stand-in: a transport server on loopback.
class GameClient : public Testing::PhoneLinkTest {
 protected:
  GameClient() {
    serverConfig->CheckConnectionCodes = true;
    server->OnConnectedPeer += [this](const PeerPtr& p_peer, const std::optional<std::string>&) {
      console = p_peer;
      if (sealConsole)
        server->RegisterEncryptorForPeer(p_peer, std::make_shared<AES256AuthEncryptor>(kEncKey, kAuthKey));
    };
    StartServer();
    server->SetAutorizedConnectionCode(std::string("CODE"), false);
    clientConfig->Port = port;
  }
  ~GameClient() override { ConsoleSelection::SelectedConsole(::Console::None); }

  CompanionConnectResponse Pairing(std::string p_encKey = Crypto::Base64Encode(kEncKey),
                                   std::string p_authKey = Crypto::Base64Encode(kAuthKey)) {
    CompanionConnectResponse response;
    response.success = true;
    CompanionConnectResult result;
    result.code = "CODE";
    result.gameLocalIp = "127.0.0.1";
    result.encKey = std::move(p_encKey);
    result.authKey = std::move(p_authKey);
    response.Result = result;
    return response;
  }

  void Connect(::Console p_console) {
    ConsoleSelection::SelectedConsole(p_console);
    sealConsole = p_console == ::Console::XB1;
    game->ConnectToConsole(Pairing());
    ASSERT_TRUE(PumpUntil([&] { return transport->IsConnected() && console; }));
    PumpFor(0.3);  // past the link's first-send hold
  }

  void ConsoleSends(NetworkMessageType p_type, const Haldor::LiteNetNetworking::BaseLiteNetHaldorMessage* p_message) {
    ASSERT_TRUE(server->Send(console, TypeByte(p_type), p_message));
  }

  PeerPtr console;
  bool sealConsole = false;
};

TEST_F(GameClient, APS4LinkRunsInClear) {
  Connect(::Console::PS4);
  EXPECT_FALSE(game->HasEncryptorForCode("CODE"));
  EXPECT_EQ(transport->EncryptorCount(), 0u);
  int micOn = 0;
  game->OnMicrophoneOnReceived() += [&] { ++micOn; };
  ConsoleSends(NetworkMessageType::MIC_ON, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return micOn == 1; }));
  EXPECT_EQ(game->ConnectionState(), LinkState::Connected);
  EXPECT_EQ(game->PairedConsole()->Host(), "127.0.0.1");
  EXPECT_EQ(game->PairedConsole()->SystemRate(), 48000);
}

TEST_F(GameClient, AnXb1LinkIsSealedForTheRegisteredCodeOnly) {
  Connect(::Console::XB1);
  EXPECT_EQ(transport->EncryptorCount(), 1u);
  int micOff = 0;
  game->OnMicrophoneOffReceived() += [&] { ++micOff; };
  ConsoleSends(NetworkMessageType::MIC_OFF, nullptr);  // sealed by the console, opened by the phone
  ASSERT_TRUE(PumpUntil([&] { return micOff == 1; }));

  // A connection that reports another code, or none, stays in clear.
  auto elsewhere = std::make_shared<Net::NetPeer>(99, Net::NetEndPoint("127.0.0.1", 1), std::weak_ptr<Net::HostLink>{});
  transport->FireOnConnectedPeer(elsewhere, std::string("ELSE"));
  transport->FireOnConnectedPeer(elsewhere, std::nullopt);
  EXPECT_FALSE(transport->HasEncryptor(elsewhere));
  transport->FireOnConnectedPeer(elsewhere, std::string("CODE"));
  EXPECT_TRUE(transport->HasEncryptor(elsewhere));
}

TEST_F(GameClient, AssignmentsAndCalibration) {
  Connect(::Console::PS4);
  std::vector<std::string> assigned;
  game->OnAssignMessage() += [&](const std::string& p_label, const Color&) { assigned.push_back(p_label); };

  // An empty designation is raised but asks for no calibration.
  LiteNetNetMessageAssign none("", Color{});
  ConsoleSends(NetworkMessageType::ASSIGN, &none);
  ASSERT_TRUE(PumpUntil([&] { return assigned.size() == 1; }));
  PumpFor(0.1);
  EXPECT_TRUE(serverHeard.messages.empty());

  // CALIBRATION_NEW: the first value is kept whatever it is, later ones only when positive.
  for (float value : {-1.0f, 0.0f, 0.2f}) {
    LiteNetNetMessageFloat calibration(value);
    ConsoleSends(NetworkMessageType::CALIBRATION_NEW, &calibration);
    PumpFor(0.05);
  }
  ASSERT_TRUE(PumpUntil([&] { return Engine::PlayerPrefs::GetFloat("Calibration", 9) == 0.2f; }));

  LiteNetNetMessageAssign player("P1", Color{1, 0, 0, 1});
  ConsoleSends(NetworkMessageType::ASSIGN, &player);
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 1; }));
  Net::NetDataWriter expected;
  expected.Put(TypeByte(NetworkMessageType::CALIBRATION_SAVED));
  expected.Put(0.2f);
  EXPECT_EQ(serverHeard.messages.front(), ByteArray(expected.Data(), expected.Data() + expected.Length()));
  EXPECT_EQ(assigned, (std::vector<std::string>{"", "P1"}));
}

// A console's player label was written raw into the log: escape sequences and newlines went to
// the terminal as they came, and a huge label into one log line. The screen still gets the
// label as sent; the log line has its controls escaped and is cut.
TEST_F(GameClient, AHostileLabelIsLoggedEscapedAndCutButRaisedAsSent) {
  Connect(::Console::PS4);
  std::vector<std::string> assigned;
  game->OnAssignMessage() += [&](const std::string& p_label, const Color&) { assigned.push_back(p_label); };
  const std::string label = "\x1b]0;owned\x07\x1b[2JP1\n[error] forged line" + std::string(100000, 'A');
  Engine::LogCapture log;
  LiteNetNetMessageAssign hostile(label, Color{1, 0, 0, 1});
  ConsoleSends(NetworkMessageType::ASSIGN, &hostile);
  ASSERT_TRUE(PumpUntil([&] { return assigned.size() == 1; }));
  EXPECT_EQ(assigned.front(), label);

  int assignLines = 0;
  for (const auto& line : log.Lines()) {
    if (line.text.find("OnNetworkReceive ASSIGN") == std::string::npos) continue;
    ++assignLines;
    EXPECT_EQ(line.text.find_first_of("\x1b\x07\n"), std::string::npos) << line.text.substr(0, 80);
    EXPECT_NE(line.text.find("\\x1b]0;owned\\x07\\x1b[2JP1\\n[error] forged line"), std::string::npos);
    EXPECT_LT(line.text.size(), 400u);
  }
  EXPECT_EQ(assignLines, 1);
}

TEST_F(GameClient, ACalibrationOfMinusOneIsStoredWhenNothingIs) {
  Connect(::Console::PS4);
  LiteNetNetMessageFloat calibration(-1.0f);
  ConsoleSends(NetworkMessageType::CALIBRATION_NEW, &calibration);
  ASSERT_TRUE(PumpUntil([&] { return Engine::PlayerPrefs::HasKey("Calibration"); }));
  EXPECT_EQ(Engine::PlayerPrefs::GetFloat("Calibration", 9), -1.0f);
}

// A console flooding CALIBRATION_NEW made every message a synchronous commit of the store
// (thousands a second), and the audio stalled behind them. The value is now stored when it
// changes, at most once a second, and the last one when the link ends; the answer to an ASSIGN
// still carries the newest value at once.
TEST_F(GameClient, ACalibrationFloodIsStoredAtMostOnceASecondAndTheLastOneAtTheEnd) {
  Connect(::Console::PS4);
  constexpr int kMessages = 2000;
  for (int i = 1; i <= kMessages; ++i) {
    LiteNetNetMessageFloat calibration(static_cast<float>(i) / 10000.0f);
    ConsoleSends(NetworkMessageType::CALIBRATION_NEW, &calibration);
  }
  LiteNetNetMessageAssign player("P1", Color{1, 0, 0, 1});
  ConsoleSends(NetworkMessageType::ASSIGN, &player);
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 1; }, 20.0));
  Net::NetDataWriter expected;
  expected.Put(TypeByte(NetworkMessageType::CALIBRATION_SAVED));
  expected.Put(static_cast<float>(kMessages) / 10000.0f);
  EXPECT_EQ(serverHeard.messages.front(), ByteArray(expected.Data(), expected.Data() + expected.Length()));
  EXPECT_LE(game->CalibrationStores(), 3);

  // The same value again changes nothing; the link's end stores the last one.
  const int stores = game->CalibrationStores();
  game->Disconnect();
  EXPECT_EQ(Engine::PlayerPrefs::GetFloat("Calibration", 9), static_cast<float>(kMessages) / 10000.0f);
  EXPECT_LE(game->CalibrationStores(), stores + 1);
}

// Messages of a type outside the link's set (on a sealed link, an IV bit flipped by a forger
// changes the type byte without the tag noticing) were dropped without a trace; a flood of them
// must not write a line each either.
TEST_F(GameClient, MessagesOfAnUnknownTypeAreDroppedCountedAndLoggedAFewTimes) {
  Connect(::Console::PS4);
  Engine::LogCapture log;
  std::vector<std::string> assigned;
  game->OnAssignMessage() += [&](const std::string& p_label, const Color&) { assigned.push_back(p_label); };
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(server->Send(console, 0x7A));
  LiteNetNetMessageAssign player("", Color{});
  ConsoleSends(NetworkMessageType::ASSIGN, &player);
  ASSERT_TRUE(PumpUntil([&] { return assigned.size() == 1; }, 20.0));
  EXPECT_EQ(game->UnexpectedMessages(), 500);
  EXPECT_GE(log.Count(Engine::LogLevel::Warning, "unknown type 0x7A"), 1);
  EXPECT_LE(log.Count(Engine::LogLevel::Warning, "unknown type"), 2);
}

TEST_F(GameClient, PendingSamplesGoAsFramesOf2048AndTheRest) {
  AudioData early = Pending(300);
  game->SendAudioData(early);  // no transport connected yet: nothing leaves, nothing is lost
  EXPECT_EQ(early.Length(), 300);

  Connect(::Console::XB1);
  AudioData pending = Pending(5000);
  game->SendAudioData(pending);
  EXPECT_EQ(pending.Length(), 0);
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 3; }));
  std::vector<int> counts;
  for (const auto& message : serverHeard.messages) {
    ASSERT_EQ(message.front(), TypeByte(NetworkMessageType::AUDIO_DATA));
    counts.push_back(message[1] | (message[2] << 8));
  }
  EXPECT_EQ(counts, (std::vector<int>{4096, 4096, 1808}));
}

// Pins: a window longer than nbSampleMax had its start moved back, so the next frames carried
// samples that had already left and the newest were lost. The oldest are dropped instead, as the
// capture's ring overwrites its oldest: what leaves is the newest 10000, in order.
TEST_F(GameClient, AWindowPastTenThousandSamplesSendsItsNewestInOrder) {
  Connect(::Console::PS4);
  AudioData pending;
  pending.Capacity(48000);
  pending.Offset(47000);  // the window wraps around the ring's end
  pending.Length(12000);
  for (int i = 0; i < 12000; ++i) pending.Item(i, static_cast<float>(i) / 16384.0f);
  game->SendAudioData(pending);
  EXPECT_EQ(pending.Length(), 0);
  EXPECT_EQ(game->DroppedSamples(), 2000);
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 5; }));
  std::vector<int> received;
  for (const auto& message : serverHeard.messages) {
    for (std::size_t at = 3; at + 1 < message.size(); at += 2) {
      received.push_back(static_cast<std::int16_t>(message[at] | (message[at + 1] << 8)));
    }
  }
  ASSERT_EQ(received.size(), 10000u);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(received[static_cast<std::size_t>(i)],
              static_cast<int>(std::floor(static_cast<float>(2000 + i) / 16384.0f * 32767)))
        << "sample " << i;
  }
}

TEST_F(GameClient, NoCallSendsMoreThanTenThousandSamples) {
  Connect(::Console::PS4);
  AudioData pending = Pending(12000);
  game->SendAudioData(pending);
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 5; }));
  PumpFor(0.05);
  int samples = 0;
  for (const auto& message : serverHeard.messages) samples += (message[1] | (message[2] << 8)) / 2;
  EXPECT_EQ(samples, 10000);
  EXPECT_EQ(serverHeard.messages.size(), 5u);
}

TEST_F(GameClient, StateChangesRaiseOnceAndDisconnectReturnsToInitialized) {
  std::vector<LinkState> states;
  game->OnConnectionStateChanged() += [&](LinkState p_state) { states.push_back(p_state); };
  Connect(::Console::PS4);
  game->ConnectionState(LinkState::Connected);  // the same value raises nothing
  game->Disconnect();
  EXPECT_EQ(states, (std::vector<LinkState>{LinkState::Connected, LinkState::Initialized}));
  EXPECT_EQ(transport->Manager(), nullptr);
  EXPECT_FALSE(transport->Send(0x32));
}

TEST_F(GameClient, BadKeysLeaveTheClientAsItWasAndUsable) {
  Engine::LogCapture log;
  ConsoleSelection::SelectedConsole(::Console::XB1);
  game->ConnectToConsole(Pairing("not base64!", Crypto::Base64Encode(kAuthKey)));
  game->ConnectToConsole(Pairing(Crypto::Base64Encode(ByteArray(16, 1)), Crypto::Base64Encode(kAuthKey)));
  EXPECT_EQ(game->ConnectionState(), LinkState::NotInitialized);
  EXPECT_EQ(transport->Manager(), nullptr);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "not two 256-bit Base64 keys"), 2);
  Connect(::Console::XB1);
  EXPECT_EQ(game->ConnectionState(), LinkState::Connected);
}

TEST_F(GameClient, ThePeersDisconnectionComesBackThroughTheFacade) {
  NetworkController::Instance(game);
  Connect(::Console::PS4);
  server->Stop();  // the console goes away and says so
  ASSERT_TRUE(PumpUntil([&] { return game->ConnectionState() == LinkState::Initialized; }));
  EXPECT_EQ(transport->Manager(), nullptr);
  NetworkController::Instance(nullptr);
}

// Fault: the state says Connected from the connect request on, and nothing told when the link
// really came up or why it went down.
TEST_F(GameClient, TheLinksOwnProgressIsConnectingThenUpThenDownWithItsReason) {
  NetworkController::Instance(game);
  Engine::LogCapture log;
  ConsoleSelection::SelectedConsole(::Console::PS4);
  EXPECT_EQ(game->Link(), LiteNetGameClient::LinkProgress::Down);
  game->ConnectToConsole(Pairing());
  EXPECT_EQ(game->ConnectionState(), LinkState::Connected);  // as callers rely on
  EXPECT_EQ(game->Link(), LiteNetGameClient::LinkProgress::Connecting);
  ASSERT_TRUE(PumpUntil([&] { return game->Link() == LiteNetGameClient::LinkProgress::Up; }));
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[CLIENT] link connecting to 127.0.0.1:"), 1);
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[CLIENT] link up with 127.0.0.1:"), 1);
  server->Stop();
  ASSERT_TRUE(PumpUntil([&] { return game->Link() == LiteNetGameClient::LinkProgress::Down; }));
  EXPECT_EQ(game->LinkDownReason(), "the console closed the link");
  ASSERT_TRUE(transport->LastDisconnect().has_value());
  EXPECT_EQ(transport->LastDisconnect()->Reason, Net::DisconnectReason::RemoteClose);
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[CLIENT] link down: the console closed the link"), 1);
  NetworkController::Instance(nullptr);
}

TEST(GameClientOperations, DiscoveryAndTitlesAreNotImplemented) {
  Testing::TestRuntime rt;
  auto* game = Engine::GameObject::Create("Game")->AddComponent<LiteNetGameClient>();
  EXPECT_THROW(game->Discover(), std::logic_error);
  EXPECT_THROW(game->ResetDiscovery(), std::logic_error);
  EXPECT_THROW(game->Cancel(), std::logic_error);
  EXPECT_THROW(game->ConnectToConsole(static_cast<Haldor::Network::Client::IConsole*>(nullptr)), std::logic_error);
  EXPECT_THROW((void)game->CurrentTitle(), std::logic_error);
  EXPECT_EQ(LiteNetGameClient::Instance(), game);
}

}  // namespace

namespace {

// The latency is the answer time of a ping to the pairing service, first after 2 s, then every
// 5 s; it outlives the link.
TEST_F(GameClient, LatencyComesFromPingsOfThePairingServiceAndOutlivesTheLink) {
  PairingService::Service service;
  ASSERT_TRUE(service.Start());
  Engine::Settings::SetString("pairing.host", service.Address());
  Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
  Connect(::Console::PS4);
  ASSERT_TRUE(PumpUntil([&] { return service.Seen("/ping").count == 1; }, 10));
  ASSERT_TRUE(PumpUntil([&] { return game->Latency() > 0; }, 5));
  const float latency = game->Latency();
  EXPECT_LT(latency, 5.0f);
  game->Disconnect();
  PumpFor(0.2);
  EXPECT_EQ(game->Latency(), latency);
  Engine::Settings::Clear();
}

}  // namespace

namespace {

// Pins: a frame the library refused (too large for an unreliable or sequenced channel) was
// reported as sent, so SendAudioData dropped samples that never left. They stay pending; only
// what exceeds nbSampleMax in one call is cut, and counted.
TEST_F(GameClient, FramesTheLibraryRefusesStayPendingAndOnlyTheExcessIsCountedAsDropped) {
  const struct {
    Net::DeliveryMethod method;
    ::Console console;
  } cases[] = {
      {Net::DeliveryMethod::Unreliable, ::Console::PS4},
      {Net::DeliveryMethod::Sequenced, ::Console::PS4},
      {Net::DeliveryMethod::Sequenced, ::Console::XB1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Net::ToString(c.method)) + (c.console == ::Console::XB1 ? " sealed" : " clear"));
    game->Disconnect();
    serverHeard.messages.clear();
    clientConfig->OutgoingDeliveryMethod = c.method;
    Connect(c.console);
    const std::int64_t droppedBefore = game->DroppedSamples();

    AudioData pending;  // the capture's one-second ring at the console's rate
    pending.Capacity(48000);
    pending.Offset(3);
    pending.Length(5000);
    const int offset = pending.Offset();
    game->SendAudioData(pending);
    EXPECT_EQ(pending.Length(), 5000);
    EXPECT_EQ(pending.Offset(), offset);
    EXPECT_EQ(game->DroppedSamples(), droppedBefore);

    // Refusals that go on: the window grows past nbSampleMax and the excess is cut.
    pending.Length(12000);
    game->SendAudioData(pending);
    EXPECT_EQ(pending.Length(), LiteNetGameClient::nbSampleMax);
    EXPECT_EQ(game->DroppedSamples(), droppedBefore + 2000);
    PumpFor(0.1);
    EXPECT_TRUE(serverHeard.messages.empty());
  }
  // The same frames on the default reliable channel leave, and the window empties.
  game->Disconnect();
  clientConfig->OutgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;
  Connect(::Console::PS4);
  AudioData pending = Pending(5000);
  game->SendAudioData(pending);
  EXPECT_EQ(pending.Length(), 0);
  ASSERT_TRUE(PumpUntil([&] { return serverHeard.messages.size() == 3; }));
}

}  // namespace

namespace {

// Runs frames of p_step engine seconds (the routines' clock) until the condition holds, for at
// most p_seconds of wall time: the pings' 5 s period passes in a fraction of that.
bool FastForwardUntil(Testing::TestRuntime& p_rt, const std::function<bool()>& p_done, double p_step = 0.1,
                      double p_seconds = 8) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(p_seconds);
  while (std::chrono::steady_clock::now() < end) {
    p_rt.Frame(p_step);
    if (p_done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return p_done();
}

// Pins: the latency ping to the pairing service ran every 5 s even for a link made from a code
// and keys alone (no service to ask), and logged its connection error every time. It runs only
// with a service configured or used; a ping that keeps failing logs once, until it answers.
TEST_F(GameClient, WithoutAPairingServiceNothingIsPinged) {
  Engine::LogCapture log;
  Connect(::Console::PS4);
  const double start = rt.Now();
  // Past the first ping's time (2 s) and two periods (5 s) of the routines' clock.
  ASSERT_TRUE(FastForwardUntil(rt, [&] { return rt.Now() - start > 12.5; }));
  PumpFor(0.3);  // a ping, had one started, would have been answered or refused by now
  EXPECT_EQ(game->Latency(), 0.0f);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << log.Dump();
}

TEST_F(GameClient, AFailingPingIsLoggedOnceUntilItAnswersAgain) {
  PairingService::Service service;
  ASSERT_TRUE(service.Start());
  Engine::Settings::SetString("pairing.host", service.Address());
  Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
  service.SetFault(PairingService::Fault::Maintenance);
  Engine::LogCapture log;
  Connect(::Console::PS4);
  const auto pings = [&] { return service.Seen("/ping").count; };
  const auto failures = [&] { return log.Count(Engine::LogLevel::Error, "the pairing service's ping"); };
  ASSERT_TRUE(FastForwardUntil(rt, [&] { return pings() >= 3; })) << pings();
  PumpFor(0.3);
  EXPECT_EQ(failures(), 1) << log.Dump();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1) << log.Dump();

  service.SetFault(PairingService::Fault::None);
  ASSERT_TRUE(FastForwardUntil(rt, [&] { return log.Contains("the pairing service answers its ping again"); }));
  service.SetFault(PairingService::Fault::Maintenance);  // a new run of failures is worth a line again
  const int seen = pings();
  ASSERT_TRUE(FastForwardUntil(rt, [&] { return pings() >= seen + 2; }));
  PumpFor(0.3);
  EXPECT_EQ(failures(), 2) << log.Dump();
  game->Disconnect();
  Engine::Settings::Clear();
}

}  // namespace

namespace {

// Pins: the library says a link is up one poll before the transport installs the XB1 peer's
// encryptor, and a send in between left in clear. Here the encryptor never comes (the event
// finds no XB1 selected), so the console stand-in, listening in clear, must hear nothing.
TEST_F(GameClient, ASealedPairingSendsNothingBeforeThePeersEncryptorIsInPlace) {
  ConsoleSelection::SelectedConsole(::Console::XB1);
  game->ConnectToConsole(Pairing());
  ConsoleSelection::SelectedConsole(::Console::PS4);
  ASSERT_TRUE(PumpUntil([&] { return transport->IsConnected() && console; }));
  PumpFor(0.3);
  ASSERT_EQ(transport->EncryptorCount(), 0u);

  game->SendMessage(Haldor::Network::Client::NetworkMsg(NetworkMessageType::PAUSE));
  AudioData pending = Pending(800);
  game->SendAudioData(pending);
  PumpFor(0.2);
  EXPECT_TRUE(serverHeard.messages.empty());
  EXPECT_EQ(pending.Length(), 800) << "what could not leave stays pending";
}

}  // namespace
