// The in-game screen against the console simulator on loopback: the assignment shown, the pause
// logic seen by the console, the level display, the link dropping back to the previous screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "binding/variables/Variables.h"
#include "link/LatencyChecker.h"
#include "platform/devices/NoMicrophone.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "tests/screens/InGameFixture.h"

namespace {

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;
using Testing::InGameTest;
using Testing::kFrameSeconds;

struct Assignment {
  const char* name;
  const char* label;
  Engine::Color color;
  int playerInt;
  bool assigned;
};

void PrintTo(const Assignment& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class AssignmentShown : public InGameTest, public ::testing::WithParamInterface<Assignment> {};

TEST_P(AssignmentShown, TheLabelGivesThePlayerNumberAndTheAssignedState) {
  const Assignment& expected = GetParam();
  auto options = Options();
  options.players = {{expected.label, {expected.color.r, expected.color.g, expected.color.b, expected.color.a}}};
  options.schedule.micOnAfter = 600;  // the microphone stays off
  ASSERT_NO_FATAL_FAILURE(Connect(options));
  InGameController* screen = OpenInGame();
  ASSERT_NE(screen, nullptr);
  // The console's ASSIGN (an empty label is an ASSIGN too) reaches the shown screen.
  ASSERT_TRUE(PumpUntil([&] { return Heard().assignSentAt.has_value(); }));
  ASSERT_TRUE(PumpUntil([&] {
    return screen->microUI.PlayerName() == expected.label && InGameController::PlayerColor() == expected.color;
  }));

  EXPECT_EQ(InGameController::PlayerInt(), expected.playerInt);
  EXPECT_EQ(InGameController::IsAssign(), expected.assigned);
  EXPECT_EQ(screen->microUI.IsAssigned(), expected.assigned);
  EXPECT_EQ(screen->microUI.PlayerNum->color(), expected.color);
  auto* bound = Engine::Assets::Find<Haldor::DataAssets::Variables::IntVariable>("InGamePlayerInt");
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->Value(), expected.playerInt);
  // Assigned, the phone's screen stays awake.
  EXPECT_EQ(Engine::Screen::sleepTimeout(),
            expected.assigned ? Engine::SleepTimeout::NeverSleep : Engine::SleepTimeout::SystemSetting);
  // The state machine shows the label or the waiting text, never both.
  rt.Frames(20, kFrameSeconds);
  EXPECT_EQ(screen->microUI.AssignAnimator->GetCurrentAnimatorStateInfo().name,
            expected.assigned ? "AssignedMicOff" : "WaitingMicOff");
  EXPECT_EQ(Engine::GameObject::Find("Player") != nullptr, expected.assigned);
  EXPECT_EQ(Engine::GameObject::Find("Waiting") != nullptr, !expected.assigned);
}

INSTANTIATE_TEST_SUITE_P(Labels, AssignmentShown,
                         ::testing::Values(Assignment{"P1Red", "P1", {1, 0, 0, 1}, 1, true},
                                           Assignment{"P2", "P2", {0, 0.5f, 1, 1}, 2, true},
                                           Assignment{"Twelve", "12", {0, 1, 0, 1}, 1, true},
                                           Assignment{"Empty", "", {1, 1, 1, 1}, 0, false}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(InGameTest, AnAssignmentReceivedBeforeTheScreenExistsIsShownWhenItOpens) {
  auto options = Options();
  options.schedule.micOnAfter = 600;  // no microphone in this test
  ASSERT_NO_FATAL_FAILURE(Connect(options));
  ASSERT_TRUE(PumpUntil([] { return InGameController::IsAssign(); }));
  EXPECT_EQ(InGameController::Instance(), nullptr);
  EXPECT_EQ(ActiveScene(), ScenesController::PinScene);

  InGameController* screen = OpenInGame();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->microUI.PlayerName(), "P1");
  EXPECT_EQ(screen->microUI.PlayerNum->color(), (Engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(screen->microUI.IsAssigned());
  EXPECT_FALSE(screen->microUI.IsMicroOn());
}

// Leaving the screen clears the assignment, and with it the reason to keep the phone awake.
TEST_F(InGameTest, LeavingTheScreenForgetsTheAssignmentAndLetsThePhoneSleepAgain) {
  auto options = Options();
  options.schedule.micOnAfter = 600;
  ASSERT_NO_FATAL_FAILURE(Connect(options));
  ASSERT_NE(OpenInGame(), nullptr);
  ASSERT_TRUE(PumpUntil([] { return InGameController::IsAssign(); }));
  EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
  ScenesController::LoadScene(ScenesController::PinScene);
  rt.Frame(kFrameSeconds);
  EXPECT_EQ(InGameController::Instance(), nullptr);
  EXPECT_EQ(InGameController::PlayerNum(), "");
  EXPECT_EQ(InGameController::PlayerInt(), 1) << "the player number is kept";
  EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::SystemSetting);
}

TEST_F(InGameTest, TwoMicrophoneOnCommandsSubscribeTheAudioHandlerOnce) {
  const std::size_t before = capture->OnNewAudioData.Count();
  InGameController::StartRecording();
  InGameController::StartRecording();
  EXPECT_EQ(capture->OnNewAudioData.Count(), before + 1);
  EXPECT_TRUE(capture->mustRecording);
  InGameController::StopRecording();
  InGameController::StopRecording();
  EXPECT_EQ(capture->OnNewAudioData.Count(), before);
  EXPECT_FALSE(capture->mustRecording);
}

TEST_F(InGameTest, AudioWhileTheLinkIsNotUpStopsTheRecordingAndSendsNothing) {
  ASSERT_EQ(NetworkController::ConnectionState(), LinkState::NotInitialized);
  InGameController::StartRecording();
  EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
  ASSERT_TRUE(PumpUntil([] { return !InGameController::IsRecording(); }, 2));
  EXPECT_FALSE(capture->mustRecording);
  EXPECT_EQ(InGameController::Energy(), 0.0f);
  EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::SystemSetting);
}

// Streaming: connected, shown, the console's MIC_ON followed and samples arriving.
class Streaming : public InGameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Connect(Options()));
    screen = OpenInGame();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Heard().samples > 48000 / 4; })) << "no audio reached the console";
    ASSERT_TRUE(screen->microUI.IsMicroOn());
    ASSERT_EQ(Heard().pauses, 0);
    PumpFor(0.3);  // the state changes have eased in
    ASSERT_NE(Engine::GameObject::Find("MicOn"), nullptr);
  }
  std::string AssignState() const { return screen->microUI.AssignAnimator->GetCurrentAnimatorStateInfo().name; }
  // Waits a while for anything else the phone might still send.
  void Settle() { PumpFor(0.5); }

  InGameController* screen = nullptr;
};

TEST_F(Streaming, LosingTheFocusSendsOnePauseAndRegainingItOneResume) {
  Engine::Application::ReportFocus(false);
  ASSERT_TRUE(PumpUntil([&] { return Heard().pauses == 1; }));
  EXPECT_TRUE(screen->IsPause());
  EXPECT_TRUE(screen->microUI.IsPaused());
  PumpFor(1.5);
  // The screen says so: the paused state, its icon and word, and nothing of the other states.
  EXPECT_EQ(AssignState(), "AssignedPaused");
  EXPECT_NE(Engine::GameObject::Find("Paused"), nullptr);
  EXPECT_EQ(Engine::GameObject::Find("MicOn"),
            nullptr);  // unfocused, the capture's device is stopped: still one PAUSE, no RESUME
  EXPECT_EQ(Heard().pauses, 1);
  EXPECT_EQ(Heard().resumes, 0);

  Engine::Application::ReportFocus(true);
  ASSERT_TRUE(PumpUntil([&] { return Heard().resumes == 1; }));
  Settle();
  EXPECT_EQ(Heard().pauses, 1);
  EXPECT_EQ(Heard().resumes, 1);
  EXPECT_FALSE(screen->IsPause());
  EXPECT_FALSE(screen->microUI.IsPaused());
  EXPECT_EQ(AssignState(), "AssignedMicOn");
}

TEST_F(Streaming, ASilentMicrophoneSendsPauseAfterOneSecondAndResumeWhenSamplesReturn) {
  *gate = false;
  PumpFor(0.8);
  EXPECT_FALSE(screen->SentPause()) << "paused before a second of silence";
  ASSERT_TRUE(PumpUntil([&] { return Heard().pauses == 1; }));
  EXPECT_FALSE(screen->CanRecord());
  // Regression: the level read 0 while the microphone counted as inactive. The threshold and
  // "SingBlend" keep min(1, 4 x sqrt(energy)); only the ring falls to silence, through its smoothing.
  const float level = InGameController::LevelFor(InGameController::Energy());
  EXPECT_GT(level, 0.0f);
  EXPECT_FLOAT_EQ(screen->microUI.FeedbackThreshold(), level);
  EXPECT_FLOAT_EQ(screen->microUI.FeedbackAnimator->GetFloat("SingBlend"), level);
  EXPECT_EQ(screen->microUI.DisplayedLevel(), 0.0f);
  PumpFor(1.0);
  EXPECT_NEAR(Engine::GameObject::Find("Level")->GetComponent<Engine::Image>()->fillAmount(), 0.0f, 0.01f);

  // Focus changes while the microphone is already inactive send nothing more.
  screen->Focus(false);
  screen->Focus(true);
  Settle();
  EXPECT_EQ(Heard().pauses, 1);
  EXPECT_EQ(Heard().resumes, 0);

  *gate = true;
  ASSERT_TRUE(PumpUntil([&] { return Heard().resumes == 1; }));
  Settle();
  EXPECT_EQ(Heard().pauses, 1);
  EXPECT_EQ(Heard().resumes, 1);
  EXPECT_TRUE(screen->CanRecord());
}

TEST_F(Streaming, TheLinkDroppingClearsTheAssignmentAndOpensThePreviousScreen) {
  ASSERT_EQ(InGameController::PlayerNum(), "P1");
  sim->Stop();
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == ScenesController::PinScene; }));
  EXPECT_EQ(ScenesController::CurrentScene(), ScenesController::PinScene);
  EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::InGameScene);
  EXPECT_EQ(InGameController::Instance(), nullptr);
  EXPECT_FALSE(InGameController::IsInGame());
  EXPECT_EQ(InGameController::PlayerNum(), "");
  EXPECT_EQ(InGameController::PlayerColor(), Engine::Color::white());
  EXPECT_FALSE(InGameController::IsRecording());
  EXPECT_FALSE(capture->mustRecording);
  EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::SystemSetting);
  // It stays there: the later state changes of the same drop do not reopen the in-game screen.
  PumpFor(0.5);
  EXPECT_EQ(ActiveScene(), ScenesController::PinScene);
}

// Two link-down states in one frame (disconnecting, then initialised) shift the scene names
// once: the second must not send the app "back" to the in-game screen it is leaving.
TEST_F(Streaming, TwoLinkDownStatesInOneFrameOpenThePreviousScreenOnce) {
  NetworkController::OnOnConnectionStateChanged(LinkState::Disconnecting);
  NetworkController::OnOnConnectionStateChanged(LinkState::Initialized);
  rt.Frame(kFrameSeconds);
  EXPECT_EQ(ActiveScene(), ScenesController::PinScene);
  EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::InGameScene);
  PumpFor(0.3);
  EXPECT_EQ(ActiveScene(), ScenesController::PinScene);
}

TEST_F(Streaming, HoldingTheBackKeyDisconnectsAndReturnsToThePreviousScreen) {
  Engine::Input::ReportKey(Engine::KeyCode::Escape, true);
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == ScenesController::PinScene; }));
  Engine::Input::ReportKey(Engine::KeyCode::Escape, false);
  EXPECT_TRUE(PumpUntil([&] { return sim->ConnectedPhones() == 0; }));
  EXPECT_EQ(InGameController::PlayerNum(), "");
}

TEST_F(Streaming, TheLevelDisplayFollowsTheEnergyOfTheLastFrameSent) {
  rt.Frame(kFrameSeconds);
  const float level = InGameController::LevelFor(InGameController::Energy());
  EXPECT_GT(InGameController::Energy(), 0.0f);
  EXPECT_FLOAT_EQ(screen->microUI.FeedbackThreshold(), level);
  EXPECT_FLOAT_EQ(screen->microUI.FeedbackAnimator->GetFloat("SingBlend"), level);
  // The ring fills with the smoothed decibels and the glow behind it lights up with "SingBlend".
  const auto* fill = Engine::GameObject::Find("Level")->GetComponent<Engine::Image>();
  const auto* glow = Engine::GameObject::Find("Glow")->GetComponent<Engine::Image>();
  EXPECT_NEAR(fill->fillAmount(), InGameController::RingLevelFor(InGameController::Energy()), 0.05f);
  EXPECT_GT(glow->color().a, 0.0f);
  // The test mode shows its fixed level instead.
  screen->microUI.ActiveTest = true;
  screen->microUI.TestModulateur = 0.0f;
  rt.Frame(kFrameSeconds);
  EXPECT_FLOAT_EQ(screen->microUI.FeedbackAnimator->GetFloat("SingBlend"), 0.0f);
  PumpFor(1.0);
  EXPECT_NEAR(fill->fillAmount(), 0.0f, 0.01f);
  EXPECT_NEAR(glow->color().a, 0.0f, 0.01f);
}

TEST_F(Streaming, TheSignalBarsShowTheGradeOfTheLinksLatency) {
  auto* checker = Engine::GameObject::Find("Signal")->GetComponent<LatencyChecker>();
  ASSERT_NE(checker, nullptr);
  checker->DebugValue = true;
  struct Grade {
    float latency;
    const char* shown;
  };
  for (const Grade grade : {Grade{0.5f, "Bad"}, Grade{0.2f, "Low"}, Grade{0.01f, "Good"}}) {
    checker->DebugLatency = grade.latency;
    PumpFor(0.3);
    for (const char* bars : {"Good", "Low", "Bad"}) {
      EXPECT_EQ(Engine::GameObject::Find(bars) != nullptr, std::string(bars) == grade.shown)
          << bars << " at a latency of " << grade.latency << " s";
    }
  }
}

// A microphone the user has not allowed: the capture wants to record and gets no samples, so
// one second after the game switched it on the game hears PAUSE, and nothing else.
TEST_F(InGameTest, AMicrophoneThatCannotStartPausesTheGameAfterOneSecond) {
  Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(true));
  ASSERT_NO_FATAL_FAILURE(Connect(Options()));
  InGameController* screen = OpenInGame();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(PumpUntil([] { return InGameController::IsRecording(); }));
  EXPECT_TRUE(capture->mustRecording);
  EXPECT_FALSE(screen->microUI.IsMicroOn());  // the device is not recording: the screen does not say "on"
  ASSERT_TRUE(PumpUntil([&] { return Heard().pauses == 1; }));
  PumpFor(0.5);
  EXPECT_EQ(Heard().pauses, 1);
  EXPECT_EQ(Heard().resumes, 0);
  EXPECT_EQ(Heard().samples, 0);
}

TEST(InGameLevel, IsFourTimesTheRootOfTheEnergyCappedAtOne) {
  struct Case {
    float energy;
    float level;
  };
  for (const Case c : {Case{0.01f, 0.4f}, Case{0.0625f, 1.0f}, Case{0.5f, 1.0f}, Case{0.0025f, 0.2f}, Case{0.0f, 0.0f},
                       Case{-1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                       Case{std::numeric_limits<float>::infinity(), 0.0f}}) {
    EXPECT_NEAR(InGameController::LevelFor(c.energy), c.level, 1e-6f) << "energy " << c.energy;
  }
}

// The ring used to show min(1, 4 x sqrt(energy)) too: full from -12 dBFS on, so a singer at
// -8 dBFS saw a closed circle. It reads the decibels over -50 .. 0 dBFS.
TEST(InGameRing, ShowsTheDecibelsOfTheEnergyFromMinusFiftyToZero) {
  struct Case {
    float dbfs;
    float ring;
  };
  for (const Case c : {Case{0.0f, 1.0f}, Case{-8.0f, 0.84f}, Case{-12.0f, 0.76f}, Case{-25.0f, 0.5f},
                       Case{-50.0f, 0.0f}, Case{-70.0f, 0.0f}, Case{3.0f, 1.0f}}) {
    const float energy = std::pow(10.0f, c.dbfs / 10.0f);
    EXPECT_NEAR(InGameController::RingLevelFor(energy), c.ring, 1e-4f) << c.dbfs << " dBFS";
  }
  // Where the glow's level is already full, the ring still has room to rise.
  EXPECT_EQ(InGameController::LevelFor(std::pow(10.0f, -0.8f)), 1.0f);
  EXPECT_LT(InGameController::RingLevelFor(std::pow(10.0f, -0.8f)), 0.9f);
  for (const float bad :
       {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(InGameController::RingLevelFor(bad), 0.0f) << bad;
  }
}

// A microphone that hears a steady 0.02: the capture's gain lifts it five times (its limit), to
// 0.1, whose energy is 0.01, shown as 0.4.
TEST_F(InGameTest, AQuietSteadyVoiceOfEnergyOneHundredthShowsFourTenths) {
  Testing::TempDir dir;
  const std::vector<float> steady(48000, 0.02f);
  ASSERT_TRUE(Devices::WriteMonoPcm16(dir / "steady.wav", steady, 48000));
  Engine::Microphone::Install(std::make_unique<Devices::FileMicrophone>(dir / "steady.wav", 8000, 48000));
  ASSERT_NO_FATAL_FAILURE(Connect(Options()));
  InGameController* screen = OpenInGame();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Heard().samples > 4800; }));
  rt.Frame(kFrameSeconds);
  EXPECT_NEAR(InGameController::Energy(), 0.01f, 2e-4f);
  EXPECT_NEAR(screen->microUI.FeedbackThreshold(), 0.4f, 4e-3f);
}

TEST(InGameLabel, IsDrawnWithoutControlCharactersAndCutToASaneLength) {
  struct Case {
    const char* sent;
    const char* shown;
  };
  for (const Case c : {Case{"P1", "P1"}, Case{"", ""}, Case{"  P2 ", "P2"}, Case{"P\x1b[31m1", "P[31m1"},
                       Case{"P\n1\t", "P1"}, Case{"\xE2\x80\xAEP1", "P1"},
                       Case{"P\xFF\xC0"
                            "1",
                            "P1"},
                       Case{"Player 1234567890", "Player 12345\xE2\x80\xA6"}, Case{"プレイヤー１", "プレイヤー１"}}) {
    EXPECT_EQ(MicrophoneUI::ShownLabel(c.sent), c.shown) << "label " << ::testing::PrintToString(std::string(c.sent));
  }
}

}  // namespace
