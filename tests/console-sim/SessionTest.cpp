// What the simulator sends each phone and when, and what it counts of what phones send.
#include <gtest/gtest.h>

#include "platform/engine/Scene.h"
#include "tests/console-sim/ConsoleSimFixture.h"

using ConsoleSim::Platform;
using Testing::ConsoleSimTest;
using Testing::Encoded;
using Testing::kCode;
using Testing::kFrame;
using Testing::NetworkMessageType;
using Testing::TestKeys;
using Testing::Tone;
using Testing::TypeByte;

namespace {

// Turns the message types into the raw bytes that TestPhone::types records, so one EXPECT_EQ
// compares the whole conversation: a missing, repeated, extra or misplaced message fails it.
std::vector<std::uint8_t> Types(std::initializer_list<NetworkMessageType> p_types) {
  std::vector<std::uint8_t> out;
  for (const auto type : p_types) out.push_back(TypeByte(type));
  return out;
}

// The schedule's moments are checked on the manual clock: a message goes in the first frame at
// or after its time, so it is never early and at most one frame late.
void ExpectSentAt(const std::optional<double>& p_sent, double p_connected, double p_after) {
  // An ASSERT in a helper returns from the helper only, so it keeps an empty optional from being
  // dereferenced below while the calling test goes on to its next check.
  ASSERT_TRUE(p_sent.has_value());
  EXPECT_GE(*p_sent - p_connected, p_after - 1e-9);
  EXPECT_LE(*p_sent - p_connected, p_after + kFrame + 1e-6);
}

TEST_F(ConsoleSimTest, ThePhoneHearsAssignThenCalibrationThenMicOnThenMicOffOnSchedule) {
  auto options = Options(Platform::XB1);
  options.schedule.micOffAfter = 0.2;
  options.schedule.calibration = 0.25f;
  StartSim(std::move(options));
  auto& phone = ConnectedPhone();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_OFF); }));
  // Runs on past MIC_OFF so that a repeated or late message would show up in the exact list
  // compared next.
  PumpFrames(10);
  EXPECT_EQ(phone.types, Types({NetworkMessageType::ASSIGN, NetworkMessageType::CALIBRATION_NEW,
                                NetworkMessageType::MIC_ON, NetworkMessageType::MIC_OFF}));
  ASSERT_TRUE(phone.assign.has_value());
  EXPECT_EQ(phone.assign->AssignString, "Player 1");
  EXPECT_EQ(phone.assign->AssignColor, ConsoleSim::LookForSeat({}, 1).color);
  // Comparing the whole vector also checks that the calibration came exactly once. 0.25 and 0.5
  // have exact float values, so plain equality holds here and below.
  EXPECT_EQ(phone.calibrationNew, std::vector<float>{0.25f});

  const auto report = PhoneReport(0);
  ExpectSentAt(report.assignSentAt, report.connectedAt, 0.05);
  // Both times must be identical, not merely close: the calibration goes in the same frame as
  // ASSIGN.
  EXPECT_EQ(report.calibrationSentAt, report.assignSentAt);
  EXPECT_EQ(report.calibrationSent, 0.25f);
  ExpectSentAt(report.micOnSentAt, report.connectedAt, 0.1);
  ExpectSentAt(report.micOffSentAt, report.connectedAt, 0.2);
  // The phone answered ASSIGN with its stored value.
  EXPECT_EQ(report.calibrationSaved, std::vector<float>{0.5f});
  EXPECT_TRUE(Said("phone 1: ASSIGN \"Player 1\""));
  EXPECT_TRUE(Said("phone 1: MIC_ON sent"));
  EXPECT_TRUE(Said("phone 1: CALIBRATION_SAVED 0.5"));
}

TEST_F(ConsoleSimTest, MicOnWaitsForAssignAndNoCalibrationGoesWhenNoneIsSet) {
  auto options = Options(Platform::PS4);
  // MIC_ON is due at 0 and ASSIGN only at 0.08, so by its own time MIC_ON would go first. It has
  // to be held until ASSIGN has gone, and then leaves in that same frame, which the equal times at
  // the end check.
  options.schedule.assignAfter = 0.08;
  options.schedule.micOnAfter = 0;
  options.schedule.calibration.reset();
  StartSim(std::move(options));
  auto& phone = ConnectedPhone(Platform::PS4);
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  // Gives an unwanted calibration or MIC_OFF forty more frames to appear before the list is
  // compared.
  PumpFrames(40);
  EXPECT_EQ(phone.types, Types({NetworkMessageType::ASSIGN, NetworkMessageType::MIC_ON}));
  const auto report = PhoneReport(0);
  EXPECT_FALSE(report.calibrationSentAt.has_value());
  EXPECT_FALSE(report.micOffSentAt.has_value());  // on until the end
  ASSERT_TRUE(report.micOnSentAt && report.assignSentAt);
  EXPECT_EQ(*report.micOnSentAt, *report.assignSentAt);
  // The end of the song.
  sim->SendMicOffToAll();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_OFF); }));
  EXPECT_TRUE(PhoneReport(0).micOffSentAt.has_value());
}

TEST_F(ConsoleSimTest, PhonesAtOnceGetTheirOwnSeatsAndStreams) {
  auto options = Options(Platform::XB1);
  const ConsoleSim::Color teal{0.0f, 0.5f, 0.5f, 1.0f};
  // Only seat 1 has a configured player, so the second phone must fall back to the default name
  // and colour of seat 2.
  options.players = {{"Anna", teal}};
  StartSim(std::move(options));
  auto& first = ConnectedPhone();
  auto& second = ConnectedPhone();
  ASSERT_TRUE(
      PumpUntil([&] { return first.Heard(NetworkMessageType::MIC_ON) && second.Heard(NetworkMessageType::MIC_ON); }));
  ASSERT_TRUE(first.assign && second.assign);
  EXPECT_EQ(first.assign->AssignString, "Anna");
  EXPECT_EQ(first.assign->AssignColor, teal);
  EXPECT_EQ(second.assign->AssignString, "Player 2");
  EXPECT_EQ(second.assign->AssignColor, ConsoleSim::LookForSeat({}, 2).color);

  // Both lengths need more than one frame of at most 2048 samples: 2500 goes as 2048 + 452, and
  // 4100 as 2048 + 2048 + 4. The different pitches make samples that land in the other phone's
  // recording visible.
  const auto a = Tone(2500, 440.0);
  const auto b = Tone(4100, 660.0);
  first.SendAudio(a);
  second.SendAudio(b);
  ASSERT_TRUE(PumpUntil([&] { return Recorded(1).size() == a.size() && Recorded(2).size() == b.size(); }));
  EXPECT_EQ(Recorded(1), Encoded(a));
  EXPECT_EQ(Recorded(2), Encoded(b));

  // The first phone leaves; the next one to come takes its seat, under a new number.
  first.client->Stop();
  // The console must have noticed the departure before the third phone connects, or seat 1 would
  // still be taken.
  ASSERT_TRUE(PumpUntil([&] { return sim->ConnectedPhones() == 1; }));
  auto& third = ConnectedPhone();
  ASSERT_TRUE(PumpUntil([&] { return third.assign.has_value(); }));
  EXPECT_EQ(third.assign->AssignString, "Anna");
  const auto report = sim->Report();
  // A phone that left keeps its entry, so the report holds three phones although two are
  // connected, and phone number n is at index n - 1.
  ASSERT_EQ(report.phones.size(), 3u);
  EXPECT_EQ(report.phones[2].number, 3);
  EXPECT_EQ(report.phones[2].seat, 1);
  EXPECT_TRUE(report.phones[0].disconnectedAt.has_value());
  EXPECT_FALSE(report.phones[1].disconnectedAt.has_value());
  // Recordings go by phone number, not by seat: the third phone sits in seat 1 but does not
  // inherit the 2500 samples of the first.
  EXPECT_TRUE(Recorded(3).empty());
}

TEST_F(ConsoleSimTest, PausesResumesAndOddMessagesAreCounted) {
  StartSim(Options(Platform::PS5));
  auto& phone = ConnectedPhone(Platform::PS5);
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  ASSERT_TRUE(phone.Send(NetworkMessageType::PAUSE));
  ASSERT_TRUE(phone.Send(NetworkMessageType::RESUME));
  ASSERT_TRUE(phone.Send(NetworkMessageType::PAUSE));
  ASSERT_TRUE(phone.Send(NetworkMessageType::INFOS));                                     // not a phone's message
  ASSERT_TRUE(phone.Send(NetworkMessageType::CALIBRATION_SAVED));                         // its float is missing
  // The payload starts with a two-byte count, low byte first: {3, 0} announces three bytes, which
  // cannot be whole 16-bit samples. The next message announces eight bytes and carries two.
  ASSERT_TRUE(phone.SendRaw(TypeByte(NetworkMessageType::AUDIO_DATA), {3, 0, 1, 2, 3}));  // odd byte count
  ASSERT_TRUE(phone.SendRaw(TypeByte(NetworkMessageType::AUDIO_DATA), {8, 0, 1, 2}));     // count beyond the data
  const auto samples = Tone(100);
  phone.SendAudio(samples);
  // The good frame is sent last on an ordered link, so once it is counted the odd messages before
  // it have been handled too. Waiting for exactly 1 also shows that rejected frames are not
  // counted in frames.
  ASSERT_TRUE(PumpUntil([&] { return PhoneReport(0).frames == 1; }));
  const auto report = PhoneReport(0);
  EXPECT_EQ(report.pauses, 2);
  EXPECT_EQ(report.resumes, 1);
  // Each kind of fault has its own counter: INFOS counts as other, the CALIBRATION_SAVED without
  // its float as a malformed message, and the two bad AUDIO_DATA payloads as malformed frames.
  EXPECT_EQ(report.otherMessages, 1);
  EXPECT_EQ(report.malformedMessages, 1);
  EXPECT_EQ(report.malformedFrames, 2);
  EXPECT_EQ(report.samples, 100);
  EXPECT_EQ(Recorded(1), Encoded(samples));  // the bad frames left nothing behind
  // The single value is the phone's answer to ASSIGN; the message without a float added none.
  EXPECT_EQ(report.calibrationSaved, std::vector<float>{0.5f});
}

TEST_F(ConsoleSimTest, StopEndsEverySessionAndKeepsTheRecording) {
  StartSim(Options(Platform::XB1));
  auto& phone = ConnectedPhone();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  const auto samples = Tone(1000);
  phone.SendAudio(samples);
  ASSERT_TRUE(PumpUntil([&] { return Recorded(1).size() == samples.size(); }));
  sim->Stop();
  EXPECT_EQ(sim->CurrentState(), ConsoleSim::ConsoleSimulator::State::Stopped);
  // Checked without pumping a frame in between, so Stop itself must have ended the sessions by the
  // time it returns.
  EXPECT_EQ(sim->ConnectedPhones(), 0);
  EXPECT_TRUE(PhoneReport(0).disconnectedAt.has_value());
  EXPECT_EQ(Recorded(1), Encoded(samples));
  EXPECT_GT(sim->Port(), 0);  // still says where it listened
  // The phone learns of the end only through its own client, which needs further frames to run.
  ASSERT_TRUE(PumpUntil([&] { return phone.disconnections == 1; }));
}

TEST_F(ConsoleSimTest, TheConsoleOutlivesTheScenesOfThePhoneApp) {
  // The demo runs the phone's app, which changes scenes, in the same frame loop.
  Engine::SceneManager::RegisterScene("First", [](Engine::Scene&) {});
  Engine::SceneManager::RegisterScene("Second", [](Engine::Scene&) {});
  Engine::SceneManager::LoadScene("First");
  rt.Frame(kFrame);
  // The simulator starts while First is the active scene, so the load of Second below would take
  // it away if it belonged to that scene.
  StartSim(Options(Platform::PS4));
  rt.Frame(kFrame);
  Engine::SceneManager::LoadScene("Second");
  rt.Frame(kFrame);
  ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "Second");
  ASSERT_NE(sim->Server(), nullptr);
  auto& phone = NewPhone();
  phone.Connect(sim->Port(), kCode, std::nullopt);
  // Getting as far as MIC_ON shows that the console still accepts phones and runs its schedule
  // after the scene change, beyond merely having a server object.
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
}

}  // namespace
