// The simulator registered with the development pairing service (HTTPS on loopback, its own
// authority): it learns its PIN, and a phone that redeems that PIN reaches it with the code and
// keys the service issued.
#include <gtest/gtest.h>

#include <algorithm>

#include "pairing/Base64.h"
#include "pairing/ConnectorComponent.h"
#include "pairing/Constants.h"
#include "platform/engine/Settings.h"
#include "tests/console-sim/ConsoleSimFixture.h"
#include "tests/support/TestRuntime.h"
#include "tools/pairing-service/FormText.h"
#include "tools/pairing-service/PairingService.h"
#include "transport/LiteNetServer.h"

using ConsoleSim::ConsoleSimulator;
using ConsoleSim::Platform;
using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionErrors;
using Testing::ConsoleSimTest;
using Testing::Encoded;
using Testing::Keys;
using Testing::NetworkMessageType;
using Testing::Tone;

namespace {

class PairingModeTest : public ConsoleSimTest {
 protected:
  PairingModeTest() {
    std::string error;
    EXPECT_TRUE(Testing::Succeeded(service.Start()));
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::HOST, service.Address());
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::CA_FILE, service.CaFile().string());
  }
  ~PairingModeTest() override { Engine::Settings::Clear(); }

  // Takes the fixture's usual options and empties the code and both keys, so that what the phone
  // connects with has to come from the service. The title is the one the tests look for in the
  // registration and in the redeemed answer.
  ConsoleSim::ConsoleSimOptions ServiceOptions(Platform p_platform) {
    auto options = Options(p_platform);
    options.code.clear();
    options.encKey.clear();
    options.authKey.clear();
    options.titleId = "KARAOKE7";
    return options;
  }

  // The phone's side: redeem the PIN through the app's pairing client.
  std::optional<CompanionConnectResponse> Redeem(const std::string& p_pin) {
    auto* pairing = Engine::GameObject::Create("Pairing")->AddComponent<::Connector>();
    std::optional<CompanionConnectResponse> answer;
    bool answered = false;
    pairing->AppConnector()->SendCode(p_pin,
                                      [&](CompanionErrors p_error, const std::optional<CompanionConnectResponse>& p_r) {
                                        EXPECT_EQ(p_error, CompanionErrors::NoError);
                                        answer = p_r;
                                        answered = true;
                                      });
    EXPECT_TRUE(PumpUntil([&] { return answered; }, 10.0));
    return answer;
  }

  PairingService::Service service;
};

// One console platform, and whether its phone is given keys; the same flag is what the phone's
// report must show as sealed.
struct PairedCase {
  Platform platform;
  bool sealed;
};
// Test names and failure lines print the case, not its raw bytes (which change between builds).
void PrintTo(const PairedCase& p_case, std::ostream* p_out) {
  *p_out << ConsoleSim::PlatformName(p_case.platform) << (p_case.sealed ? " sealed" : " clear");
}

class PairedPhoneTest : public PairingModeTest, public ::testing::WithParamInterface<PairedCase> {};

TEST_P(PairedPhoneTest, ThePinLeadsThePhoneToTheConsole) {
  const PairedCase& c = GetParam();
  StartSim(ServiceOptions(c.platform));
  // Looked at before the wait below, while the registration is still open: no PIN yet. Once the
  // PIN is there, the state must have moved on to Listening.
  EXPECT_EQ(sim->CurrentState(), ConsoleSimulator::State::Registering);
  EXPECT_FALSE(sim->Pin().has_value());
  ASSERT_TRUE(PumpUntil([&] { return sim->Pin().has_value(); }, 10.0)) << sim->FailureReason();
  EXPECT_EQ(sim->CurrentState(), ConsoleSimulator::State::Listening);
  ASSERT_EQ(sim->Pin()->size(), 4u);

  // The registration named the simulated console and the address phones should use.
  const auto escaped = PairingService::PercentDecode(service.Seen("/consoleconnect").body);
  // The body is Base64 text inside percent-encoding, so the escapes come off first. A body that
  // cannot be unescaped stops the test here, before the optional is dereferenced.
  ASSERT_TRUE(escaped.has_value());
  EXPECT_EQ(Haldor::Companion::Base64::Base64Utf8Decode(*escaped),
            "titleId=KARAOKE7&clientVersion=1.0&platform=" + std::string(ConsoleSim::PlatformName(c.platform)) +
                "&localIp=127.0.0.1");

  const auto answer = Redeem(*sim->Pin());
  // Three layers to pass before the result may be read: an answer arrived, the service called it a
  // success, and it carries a result.
  ASSERT_TRUE(answer && answer->success && answer->Result);
  const auto& result = *answer->Result;
  EXPECT_EQ(result.gameLocalIp, "127.0.0.1");
  EXPECT_EQ(result.platform, ConsoleSim::PlatformName(c.platform));
  EXPECT_EQ(result.titleId, "KARAOKE7");

  // The phone connects as its game client would: the code as key, the keys for an XB1 console.
  auto& phone = NewPhone();
  // Stays empty for the PS5 case, so that phone connects without keys; for XB1 both keys are
  // decoded from the Base64 text in the answer.
  std::optional<Keys> keys;
  if (c.sealed) {
    keys = Keys{*Crypto::Base64Decode(result.encKey), *Crypto::Base64Decode(result.authKey)};
  }
  phone.Connect(sim->Port(), result.code, keys, result.gameLocalIp);
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  ASSERT_TRUE(phone.assign.has_value());
  EXPECT_EQ(phone.assign->AssignString, "Player 1");
  const auto samples = Tone(2500);
  phone.SendAudio(samples);
  ASSERT_TRUE(PumpUntil([&] { return Recorded(1).size() == samples.size(); }));
  EXPECT_EQ(Recorded(1), Encoded(samples));
  EXPECT_EQ(PhoneReport(0).sealed, c.sealed);
  EXPECT_TRUE(sim->Report().pairingService);
  // Neither the engine log nor the simulator's lines carry the PIN, the code or a key.
  for (const std::string& secret : {*sim->Pin(), result.code, result.encKey, result.authKey}) {
    EXPECT_FALSE(log.Contains(secret));
    for (const auto& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, PairedPhoneTest,
                         ::testing::Values(PairedCase{Platform::XB1, true}, PairedCase{Platform::PS5, false}),
                         [](const auto& p_info) {
                           return std::string(ConsoleSim::PlatformName(p_info.param.platform));
                         });

// Fault pinned: the console sent phones to 127.0.0.1 unless told an address, so a phone on
// another host was sent to itself. With no address given it registers the one of the interface
// that reaches the service (loopback here), and says which.
TEST_F(PairingModeTest, WithoutAnAddressTheConsoleRegistersTheOneOnTheWayToTheService) {
  auto options = ServiceOptions(Platform::PS4);
  options.localIp.clear();
  StartSim(options);
  ASSERT_TRUE(PumpUntil([&] { return sim->Pin().has_value(); }, 10.0)) << sim->FailureReason();
  const auto escaped = PairingService::PercentDecode(service.Seen("/consoleconnect").body);
  ASSERT_TRUE(escaped.has_value());
  EXPECT_TRUE(Haldor::Companion::Base64::Base64Utf8Decode(*escaped).ends_with("&localIp=127.0.0.1"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "phones will be sent to 127.0.0.1:" + std::to_string(sim->Port())),
            lines.end());
}

TEST_F(PairingModeTest, NobodyIsAdmittedWhileTheRegistrationIsUnanswered) {
  service.SetFault(PairingService::Fault::EmptyBody);  // the answer never comes
  StartSim(ServiceOptions(Platform::PS4));
  // A hundred frames make half a manual second, so twenty are 0.1 s: time for the registration to
  // get going, with the state still Registering afterwards.
  PumpFrames(20);
  ASSERT_EQ(sim->CurrentState(), ConsoleSimulator::State::Registering);
  auto& early = NewPhone();
  early.Connect(sim->Port(), "", std::nullopt);
  // A refused phone sees one disconnection and no connection, so the wait is on the disconnection;
  // the console must not have given it a seat either.
  ASSERT_TRUE(PumpUntil([&] { return early.disconnections == 1; }));
  EXPECT_EQ(early.connections, 0);
  EXPECT_EQ(PhoneCount(), 0u);
}

TEST_F(PairingModeTest, AWrongCodeIsRefusedOnceRegistered) {
  StartSim(ServiceOptions(Platform::XB1));
  // The PIN comes first, so that the refusal below is counted as a wrong code and is not the
  // closed door of a console still registering.
  ASSERT_TRUE(PumpUntil([&] { return sim->Pin().has_value(); }, 10.0)) << sim->FailureReason();
  auto& stranger = NewPhone();
  stranger.Connect(sim->Port(), "00000000000000000000000000000000", Testing::TestKeys());
  ASSERT_TRUE(PumpUntil([&] { return stranger.disconnections == 1; }));
  EXPECT_EQ(stranger.connections, 0);
  EXPECT_EQ(sim->Report().refusedWrongCode, 1);
}

// Fault pinned: a PIN that had lapsed on the service stayed the console's PIN: nobody could pair.
TEST_F(PairingModeTest, ALapsedPinIsRenewedAndTheNewOneLeadsThePhoneToTheConsole) {
  auto options = ServiceOptions(Platform::XB1);
  options.pinLifetime = 0.3;
  StartSim(options);
  ASSERT_TRUE(PumpUntil([&] { return sim->Pin().has_value(); }, 10.0)) << sim->FailureReason();
  const std::string lapsed = *sim->Pin();
  service.AdvanceClock(301);  // the service's own clock: the PIN has lapsed there
  ASSERT_TRUE(PumpUntil([&] { return sim->PinsIssued() == 2 && sim->Pin().has_value(); }, 10.0))
      << sim->FailureReason();
  EXPECT_EQ(sim->CurrentState(), ConsoleSimulator::State::Listening);
  const auto old = Redeem(lapsed);
  EXPECT_TRUE(old && !old->success);
  const auto answer = Redeem(*sim->Pin());
  ASSERT_TRUE(answer && answer->success && answer->Result);
  auto& phone = NewPhone();
  phone.Connect(sim->Port(), answer->Result->code,
                Keys{*Crypto::Base64Decode(answer->Result->encKey), *Crypto::Base64Decode(answer->Result->authKey)});
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  // A PIN that a phone used is not renewed: its pairing stands.
  PumpUntil([] { return false; }, 0.6);
  EXPECT_EQ(sim->PinsIssued(), 2);
}

TEST_F(PairingModeTest, AConsoleThatRestartsCanBePairedAgain) {
  StartSim(ServiceOptions(Platform::XB1));
  ASSERT_TRUE(PumpUntil([&] { return sim->Pin().has_value(); }, 10.0)) << sim->FailureReason();
  // Kept in a local because the simulator is destroyed further down, and its successor has to come
  // up on the same port.
  const int port = sim->Port();
  const auto first = Redeem(*sim->Pin());
  ASSERT_TRUE(first && first->Result);
  const auto KeysOf = [](const Haldor::Companion::CompanionConnectResult& p_result) {
    return Keys{*Crypto::Base64Decode(p_result.encKey), *Crypto::Base64Decode(p_result.authKey)};
  };
  auto& phone = NewPhone();
  phone.Connect(port, first->Result->code, KeysOf(*first->Result));
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));

  // The game quits: the phone is told, and a new game on the same port registers anew.
  sim->Stop();
  ASSERT_TRUE(PumpUntil([&] { return phone.disconnections == 1; }));
  auto options = ServiceOptions(Platform::XB1);
  options.port = port;
  // The old simulator is destroyed before the new one starts, so the two never compete for the
  // port.
  sim.reset();
  StartSim(std::move(options));
  // If the new game listened elsewhere, the old code would fail for lack of a console, and the
  // refusal below would prove nothing.
  ASSERT_EQ(sim->Port(), port);
  ASSERT_TRUE(PumpUntil([&] { return sim->Pin().has_value(); }, 10.0)) << sim->FailureReason();

  // The old pairing no longer opens the door; the new PIN does.
  auto& stale = NewPhone();
  stale.Connect(port, first->Result->code, KeysOf(*first->Result));
  ASSERT_TRUE(PumpUntil([&] { return stale.disconnections == 1; }));
  EXPECT_EQ(stale.connections, 0);
  const auto second = Redeem(*sim->Pin());
  ASSERT_TRUE(second && second->Result);
  EXPECT_NE(second->Result->code, first->Result->code);
  auto& again = NewPhone();
  again.Connect(port, second->Result->code, KeysOf(*second->Result));
  ASSERT_TRUE(PumpUntil([&] { return again.Heard(NetworkMessageType::MIC_ON); }));
  const auto samples = Tone(3000);
  again.SendAudio(samples);
  // Seat 1 again: the recording belongs to the new simulator, and the stale phone was refused
  // without taking a seat, so these 3000 samples are all it holds.
  ASSERT_TRUE(PumpUntil([&] { return Recorded(1).size() == samples.size(); }));
  EXPECT_EQ(Recorded(1), Encoded(samples));
}

// A fault of the service and the text that the simulator's failure reason must contain; the name
// serves as the test's name.
struct FailingService {
  const char* name;
  PairingService::Fault fault;
  const char* reason;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of its type.
void PrintTo(const FailingService& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class FailingServiceTest : public PairingModeTest, public ::testing::WithParamInterface<FailingService> {};

TEST_P(FailingServiceTest, TheSimulatorFailsWithAReason) {
  // Set before StartSim, since the registration goes out from there and would otherwise meet a
  // healthy service.
  service.SetFault(GetParam().fault);
  auto options = ServiceOptions(Platform::PS4);
  options.registrationTimeout = 0.5;  // manual seconds: a hundred frames
  StartSim(std::move(options));
  ASSERT_TRUE(PumpUntil([&] { return sim->CurrentState() == ConsoleSimulator::State::Failed; }, 10.0));
  EXPECT_NE(sim->FailureReason().find(GetParam().reason), std::string::npos) << sim->FailureReason();
  EXPECT_FALSE(sim->Pin().has_value());
  EXPECT_EQ(sim->Server()->Manager(), nullptr);  // no longer listening
  EXPECT_TRUE(Said("failed: "));
}

// The expected text is what the simulator reports, which need not resemble the fault's name:
// Forbidden shows up as BadParameter, and EmptyBody as a registration that got no answer.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailingServiceTest,
    ::testing::Values(FailingService{"Maintenance", PairingService::Fault::Maintenance, "Maintenance"},
                      FailingService{"Forbidden", PairingService::Fault::Forbidden, "BadParameter"},
                      FailingService{"EmptyBody", PairingService::Fault::EmptyBody, "no answer"},
                      FailingService{"BadJsonResult", PairingService::Fault::BadJsonResult, "no connection code"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace
