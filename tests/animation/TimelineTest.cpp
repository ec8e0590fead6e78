/*
 * Plays a small timeline through a director and checks what its tracks do to the scene at chosen
 * times. The fixture builds one asset with a switching track and a fading track, and counts the
 * director's stop events. The tests then advance the frame clock in steps of 0.1 s and compare
 * time, state and objects.
 */
#include <gtest/gtest.h>

#include "platform/animation/Timeline.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::PlayableDirector;
using Engine::PlayState;

struct Timelines : ::testing::Test {
  // Comes first because the initialisers below create game objects and need the engine to be
  // running.
  Testing::TestRuntime rt;
  Engine::GameObject* flash = Engine::GameObject::Create("Flash");
  Engine::GameObject* fader = Engine::GameObject::Create("Fader");
  Engine::CanvasGroup* group = fader->AddComponent<Engine::CanvasGroup>();
  Engine::TimelineAsset asset;
  PlayableDirector* director = nullptr;
  int stops = 0;

  // One second: the flash is on from 0.25 to 0.75 s, the fader's alpha rises from 0 to 1.
  Timelines() {
    Engine::ActivationTrack activation;
    activation.target = flash;
    activation.clips = {{0.25, 0.75}};
    asset.activationTracks.push_back(std::move(activation));
    Engine::PropertyTrack alpha;
    alpha.property.target = fader;
    alpha.property.kind = Engine::AnimatedPropertyKind::Alpha;
    alpha.curves = {Engine::AnimationCurve::Linear(0, 0, 1, 1)};
    asset.propertyTracks.push_back(std::move(alpha));
    director = Engine::GameObject::Create("Director")->AddComponent<PlayableDirector>();
    // Keeps the director idle through the frame at the end of this constructor, so each test
    // starts at time 0 by calling Play.
    director->playOnAwake(false);
    director->playableAsset(&asset);
    director->stopped() += [this](PlayableDirector*) { ++stops; };
    rt.Frame();
  }
};

TEST_F(Timelines, PlayAppliesTheTracksAndStopsOnceAtTheEnd) {
  // The length follows from the track that ends last: the alpha curve at 1 s, not the clip at 0.75
  // s.
  EXPECT_DOUBLE_EQ(director->duration(), 1.0);
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Playing);
  // Play applies time 0 at once. The flash was created active and is switched off before any frame
  // has run.
  EXPECT_FALSE(flash->activeSelf());
  rt.Frames(3, 0.1);
  EXPECT_NEAR(director->time(), 0.3, 1e-6);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_NEAR(group->alpha(), 0.3f, 1e-4f);
  // Now at 0.8 s, past the end of the clip but short of the end of the timeline.
  rt.Frames(5, 0.1);
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_EQ(stops, 0);
  // Reaches 1.1 s, so the end is passed within these frames; the time goes back to 0 but the last
  // values stay.
  rt.Frames(3, 0.1);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(director->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(director->time(), 0);
  EXPECT_FLOAT_EQ(group->alpha(), 1);  // the end was shown
  rt.Frames(5, 0.1);
  EXPECT_EQ(stops, 1);
}

TEST_F(Timelines, PauseHoldsTheTimeAndALoopNeverStops) {
  director->Play();
  rt.Frames(2, 0.1);
  director->Pause();
  rt.Frames(5, 0.1);
  EXPECT_NEAR(director->time(), 0.2, 1e-6);
  director->extrapolationMode(Engine::DirectorWrapMode::Loop);
  director->Resume();
  // Ten frames add one full length to 0.2 s, and the loop folds 1.2 back to 0.2 without a stop
  // event.
  rt.Frames(10, 0.1);
  EXPECT_NEAR(director->time(), 0.2, 1e-6);
  EXPECT_EQ(stops, 0);
  // Raises the event immediately, with no frame in between.
  director->Stop();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(director->state(), PlayState::Paused);
}

}  // namespace
