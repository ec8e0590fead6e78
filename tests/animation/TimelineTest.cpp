#include <gtest/gtest.h>

#include <vector>

#include "platform/animation/PlayableDirector.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::AnimatedProperty;
using Engine::AnimationCurve;
using Engine::DirectorWrapMode;
using Engine::PlayableDirector;
using Engine::PlayState;
using Engine::RectTransform;

constexpr double kFrame = 0.1;

// An intro: a banner shown from 0.25 s to 0.65 s, a bar filling over the whole second and
// sliding up on its second channel only.
struct Timeline : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  RectTransform* intro = Engine::CreateUiObject("Intro", canvas->rectTransform());
  RectTransform* banner = Engine::CreateUiObject("Banner", intro);
  RectTransform* bar = Engine::CreateUiObject("Bar", intro);
  Engine::Image* fill = bar->gameObject()->AddComponent<Engine::Image>();
  Engine::TimelineAsset* asset = Engine::Assets::Create<Engine::TimelineAsset>("Intro");
  PlayableDirector* director = nullptr;
  std::vector<double> stops;

  Timeline() {
    rt.Frame(kFrame);
    asset->duration(1.0);
    asset->AddActivationTrack("Banner", {{0.25, 0.65}});
    asset->AddPropertyTrack("Bar", AnimatedProperty::FillAmount, {AnimationCurve::Linear(0, 0, 1, 1)});
    asset->AddPropertyTrack("Bar", AnimatedProperty::AnchoredPosition, {AnimationCurve(), AnimationCurve::Linear(0, 0, 1, 100)});
    bar->anchoredPosition({30, 0});
    director = intro->gameObject()->AddComponent<PlayableDirector>();
    director->playableAsset(asset);
    director->stopped += [this](PlayableDirector* p_director) { stops.push_back(p_director->time()); };
  }
};

TEST_F(Timeline, PlaysFromStartUpSwitchesObjectsAtTheTrackTimesAndStopsAtItsEnd) {
  EXPECT_EQ(director->state(), PlayState::Paused) << "plays from its first frame";
  for (int frame = 1; frame <= 9; ++frame) {
    rt.Frame(kFrame);  // the first one starts it at 0 and runs it on by that frame's time
    ASSERT_EQ(director->state(), PlayState::Playing);
    const double t = director->time();
    EXPECT_NEAR(t, 0.1 * frame, 1e-5);
    EXPECT_EQ(banner->gameObject()->activeSelf(), t >= 0.25 && t < 0.65) << "at " << t;
    EXPECT_NEAR(fill->fillAmount(), t, 1e-4) << "at " << t;
    EXPECT_NEAR(bar->anchoredPosition().y, 100 * t, 1e-3) << "at " << t;
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, 30.0f) << "a channel without a curve keeps its value";
    EXPECT_TRUE(stops.empty());
  }
  rt.Frame(kFrame);
  ASSERT_EQ(stops.size(), 1u) << "stopped once, at the end";
  EXPECT_EQ(director->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(director->time(), 0.0);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f) << "the last frame was shown";
  rt.Frames(5, kFrame);
  EXPECT_EQ(stops.size(), 1u);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
}

TEST_F(Timeline, PauseKeepsTheTimeAndPlayGoesOnFromIt) {
  director->playOnAwake(false);
  rt.Frame(kFrame);
  EXPECT_EQ(director->state(), PlayState::Paused);
  director->Play();
  rt.Frames(3, kFrame);
  director->Pause();
  rt.Frames(5, kFrame);
  EXPECT_NEAR(director->time(), 0.3, 1e-5);
  EXPECT_NEAR(fill->fillAmount(), 0.3f, 1e-4);
  director->Play();
  rt.Frames(2, kFrame);
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-4);
  director->Stop();
  EXPECT_EQ(stops.size(), 1u) << "Stop raises the event too";
  EXPECT_DOUBLE_EQ(director->time(), 0.0);
  director->Stop();
  EXPECT_EQ(stops.size(), 1u) << "not again when already stopped";
}

TEST_F(Timeline, HoldStaysAtTheEndAndLoopWrapsWithoutStopping) {
  struct Case {
    DirectorWrapMode mode;
    double time;
    PlayState state;
  };
  for (const Case c : {Case{DirectorWrapMode::Hold, 1.0, PlayState::Playing}, Case{DirectorWrapMode::Loop, 0.3, PlayState::Playing}}) {
    director->extrapolationMode(c.mode);
    director->time(0.0);
    director->Play();
    rt.Frames(13, kFrame);
    EXPECT_NEAR(director->time(), c.time, 1e-5) << static_cast<int>(c.mode);
    EXPECT_EQ(director->state(), c.state);
    EXPECT_NEAR(fill->fillAmount(), static_cast<float>(c.time), 1e-4);
    director->Pause();
  }
  EXPECT_TRUE(stops.empty());
}

TEST_F(Timeline, AMissingTargetOrAssetIsReportedOnce) {
  Engine::LogCapture log;
  asset->AddActivationTrack("Nowhere", {{0, 1}});
  rt.Frames(4, kFrame);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no object at 'Nowhere'"), 1) << log.Dump();
  EXPECT_NEAR(fill->fillAmount(), 0.4f, 1e-4) << "the other tracks still play";
  auto* empty = canvas->gameObject()->AddComponent<PlayableDirector>();
  empty->Play();
  empty->Play();
  EXPECT_EQ(empty->state(), PlayState::Paused);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no timeline to play"), 1);
}

TEST(TimelineAsset, WithoutASetDurationLastsToItsLastClipOrKey) {
  Testing::TestRuntime rt;
  auto* asset = Engine::Assets::Create<Engine::TimelineAsset>("Open");
  EXPECT_DOUBLE_EQ(asset->duration(), 0.0);
  asset->AddActivationTrack("A", {{0.0, 0.5}, {1.0, 1.5}});
  EXPECT_DOUBLE_EQ(asset->duration(), 1.5);
  asset->AddPropertyTrack("B", AnimatedProperty::Alpha, {AnimationCurve::Linear(0, 0, 2.5f, 1)});
  EXPECT_DOUBLE_EQ(asset->duration(), 2.5);
  asset->duration(0.75);
  EXPECT_DOUBLE_EQ(asset->duration(), 0.75);
}

}  // namespace
