// Which phones the simulator lets in, and whether their link is sealed.
#include <gtest/gtest.h>

#include "tests/console-sim/ConsoleSimFixture.h"

using ConsoleSim::Platform;
using Testing::ConsoleSimTest;
using Testing::Encoded;
using Testing::kCode;
using Testing::Keys;
using Testing::NetworkMessageType;
using Testing::TestKeys;
using Testing::Tone;

namespace {

TEST_F(ConsoleSimTest, ThePhoneWithTheCodeIsAdmittedAndAStrangerIsRefused) {
  StartSim(Options(Platform::XB1));
  // The fixture owns phones through pointers, so this reference stays valid when another phone is
  // added below.
  auto& stranger = NewPhone();
  // The stranger holds the right keys and differs only in the last digit of the code, so the
  // refusal can rest on nothing but the code.
  stranger.Connect(sim->Port(), "C0DE-4243", TestKeys());
  ASSERT_TRUE(PumpUntil([&] { return stranger.disconnections == 1; }));
  EXPECT_EQ(stranger.connections, 0);

  // Admitting a phone after the refusal shows that the console goes on listening and that the
  // stranger took no seat.
  auto& phone = ConnectedPhone();
  ASSERT_TRUE(PumpUntil([&] { return PhoneCount() == 1; }));
  EXPECT_EQ(sim->ConnectedPhones(), 1);
  const auto report = sim->Report();
  EXPECT_EQ(report.refusedWrongCode, 1);
  EXPECT_EQ(report.refusedFull, 0);
  EXPECT_TRUE(Said("refused: wrong connection code"));
  EXPECT_TRUE(phone.client->IsConnected());
  // Neither the log nor the simulator's lines carry the code.
  EXPECT_FALSE(log.Contains(kCode));
  // Both codes begin with these four characters, so this search also catches the stranger's wrong
  // code being echoed.
  EXPECT_FALSE(log.Contains("C0DE"));
  for (const auto& line : lines) EXPECT_EQ(line.find("C0DE"), std::string::npos) << line;
}

TEST_F(ConsoleSimTest, PhonesBeyondTheSeatCountAreRefused) {
  auto options = Options(Platform::PS4);
  options.maxPhones = 1;
  StartSim(std::move(options));
  ConnectedPhone(Platform::PS4);
  auto& second = NewPhone();
  // The second phone brings the right code, and no keys because a PS4 link is clear. That leaves
  // the taken seat as the reason, which the two counters below confirm.
  second.Connect(sim->Port(), kCode, std::nullopt);
  ASSERT_TRUE(PumpUntil([&] { return second.disconnections == 1; }));
  EXPECT_EQ(second.connections, 0);
  EXPECT_EQ(sim->Report().refusedFull, 1);
  EXPECT_EQ(sim->Report().refusedWrongCode, 0);
  EXPECT_EQ(PhoneCount(), 1u);
}

// Whether the phone seals (it does for an XB1 pairing) against what the console plays: the
// link only works when both agree, which shows every message really is sealed or clear.
struct SealingCase {
  Platform platform;
  bool phoneSeals;
  // True exactly when phoneSeals matches what IsSealed says of the platform.
  bool works;
};
// Test names and failure lines print the case, not its raw bytes (which change between builds).
void PrintTo(const SealingCase& p_case, std::ostream* p_out) {
  *p_out << ConsoleSim::PlatformName(p_case.platform)
         << (p_case.phoneSeals ? " console and sealing phone" : " console and clear phone");
}

// The parameter comes in through WithParamInterface because ConsoleSimTest already derives from
// Test; TestWithParam would add a second Test base.
class SealingTest : public ConsoleSimTest, public ::testing::WithParamInterface<SealingCase> {};

TEST_P(SealingTest, TheLinkWorksOnlyWhenBothSidesSealAlike) {
  const SealingCase& c = GetParam();
  StartSim(Options(c.platform));
  auto& phone = NewPhone();
  phone.Connect(sim->Port(), kCode, c.phoneSeals ? std::optional<Keys>(TestKeys()) : std::nullopt);
  // Admission does not depend on sealing, so a mismatched phone is counted too. Waiting for MIC_ON
  // to be sent, due at 100 ms, means the ASSIGN due at 50 ms has had its turn as well.
  ASSERT_TRUE(PumpUntil([&] { return PhoneCount() == 1 && PhoneReport(0).micOnSentAt.has_value(); }));
  EXPECT_EQ(PhoneReport(0).sealed, ConsoleSim::IsSealed(c.platform));

  const auto samples = Tone(3000);
  if (c.works) {
    ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  } else {
    PumpFrames(20);  // what the console sent has arrived, unreadable
  }
  phone.SendAudio(samples);
  // Sending succeeds even in a mismatch, because the connection is up and only the contents fail
  // to be understood.
  ASSERT_TRUE(phone.Send(NetworkMessageType::PAUSE));
  if (c.works) {
    // Recorded numbers phones from 1 while PhoneReport counts from 0, so both calls mean the same
    // phone. Audio and PAUSE are awaited together, since they may arrive in different frames.
    ASSERT_TRUE(PumpUntil([&] { return Recorded(1).size() == samples.size() && PhoneReport(0).pauses == 1; }));
    EXPECT_EQ(Recorded(1), Encoded(samples));
    ASSERT_TRUE(phone.assign.has_value());
    EXPECT_EQ(phone.assign->AssignString, "Player 1");
    EXPECT_TRUE(phone.Heard(NetworkMessageType::MIC_ON));
    EXPECT_EQ(phone.unreadable, 0);
  } else {
    // There is no event to wait for when messages are unreadable, so this gives them 60 frames:
    // 300 ms on the manual clock and at least 60 ms of real time.
    PumpFrames(60);
    // Nothing recorded and garbage recorded both pass; only the phone's true audio would fail.
    EXPECT_NE(Recorded(1), Encoded(samples));
    EXPECT_TRUE(!phone.assign || phone.assign->AssignString != "Player 1");
    EXPECT_TRUE(PhoneReport(0).calibrationSaved.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, SealingTest,
    ::testing::Values(SealingCase{Platform::XB1, true, true}, SealingCase{Platform::XB1, false, false},
                      SealingCase{Platform::PS4, false, true}, SealingCase{Platform::PS4, true, false},
                      SealingCase{Platform::PS5, false, true}, SealingCase{Platform::Switch, false, true}),
    [](const auto& p_info) {
      // Test names may hold only letters, digits and underscores, so this builds one like
      // XB1ConsoleAndSealingPhone without the spaces PrintTo uses.
      return std::string(ConsoleSim::PlatformName(p_info.param.platform)) +
             (p_info.param.phoneSeals ? "ConsoleAndSealingPhone" : "ConsoleAndClearPhone");
    });

// Options that cannot work are refused by Start with a reason, and nothing listens.
struct BadOptions {
  const char* name;
  // Changes one option of a set that otherwise works, so the refusal can be traced to that option.
  std::function<void(ConsoleSim::ConsoleSimOptions&)> spoil;
  const char* reason;
};
void PrintTo(const BadOptions& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class BadOptionsTest : public ConsoleSimTest, public ::testing::WithParamInterface<BadOptions> {};

TEST_P(BadOptionsTest, StartRefusesThem) {
  auto options = Options(Platform::XB1);
  GetParam().spoil(options);
  // Built by hand because StartSim asserts that the start succeeds. It is kept in sim so that the
  // fixture tears it down before the runtime.
  sim = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(options));
  const Engine::Outcome outcome = sim->Start();
  const std::string& error = outcome.reason();
  EXPECT_FALSE(outcome);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(sim->CurrentState(), ConsoleSim::ConsoleSimulator::State::Failed);
  // The reason is given twice, in the outcome and in the simulator's state, and the two must
  // agree.
  EXPECT_EQ(sim->FailureReason(), error);
  EXPECT_EQ(sim->Port(), 0);
}

// Some values sit just outside a rule: 31 bytes is valid Base64 but one byte short of the 32 the
// console tests use for a key, and a MIC_OFF at 0.05 s falls before the fixture's MIC_ON at 0.1 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptionsTest,
    ::testing::Values(BadOptions{"NoEncryptionKey", [](auto& o) { o.encKey.clear(); }, "encryption key"},
                      BadOptions{"ShortKey",
                                 [](auto& o) { o.authKey = Crypto::Base64Encode(std::vector<std::uint8_t>(31, 1)); },
                                 "authentication key"},
                      BadOptions{"NotBase64", [](auto& o) { o.encKey = "not base64!"; }, "encryption key"},
                      BadOptions{"KeysWithoutCode", [](auto& o) { o.code.clear(); }, "keys are given without a code"},
                      BadOptions{"PortOutOfRange", [](auto& o) { o.port = 70000; }, "port"},
                      BadOptions{"NoSeat", [](auto& o) { o.maxPhones = 0; }, "at least one phone"},
                      BadOptions{"MicOffBeforeMicOn", [](auto& o) { o.schedule.micOffAfter = 0.05; }, "MIC_OFF"},
                      BadOptions{"NegativeTone", [](auto& o) { o.toneHz = -1; }, "tone"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(ConsoleSimTest, APortInUseIsReported) {
  StartSim(Options(Platform::PS4));
  auto options = Options(Platform::PS4);
  // The first simulator still runs and holds this port, so the second cannot bind it.
  options.port = sim->Port();
  ConsoleSim::ConsoleSimulator second(std::move(options));
  const Engine::Outcome outcome = second.Start();
  const std::string& error = outcome.reason();
  EXPECT_FALSE(outcome);
  EXPECT_NE(error.find("cannot listen on port"), std::string::npos) << error;
}

// A plain TEST without the fixture, so no runtime exists here. Start has to report that as an
// ordinary failure and leave Server() null.
TEST(ConsoleSimWithoutEngine, StartSaysSoInsteadOfCrashing) {
  Engine::LogCapture log;
  ConsoleSim::ConsoleSimOptions options;
  options.platform = Platform::PS4;
  options.code = "X";
  options.log = [](const std::string&) {};
  ConsoleSim::ConsoleSimulator sim(options);
  const Engine::Outcome outcome = sim.Start();
  const std::string& error = outcome.reason();
  EXPECT_FALSE(outcome);
  EXPECT_NE(error.find("no running engine"), std::string::npos) << error;
  EXPECT_EQ(sim.Server(), nullptr);
}

}  // namespace
