// Particles emitted, moved and aged on the manual clock: the same frames give the same effect.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::ParticleSystem;

constexpr double kFrame = 0.1;

struct Particles : ::testing::Test {
  // Members are built in the order declared: the runtime has to stand before the two initialisers
  // below it create the object and its system.
  Testing::TestRuntime rt;
  Engine::GameObject* object = Engine::GameObject::Create("Sparks");
  ParticleSystem* system = object->AddComponent<ParticleSystem>();

  // Straight up at 2 units a second for 0.55 s each, ten a second, no shape spread.
  Particles() {
    // Switched off before the first frame, since that frame would otherwise start the system and a
    // test could not choose the moment of Play or Emit.
    system->main.playOnAwake = false;
    // Lies halfway between the frame ends at 0.5 and 0.6 s, so rounding in the summed 0.1 s steps
    // cannot move a death to another frame.
    system->main.startLifetime = 0.55f;
    system->main.startSpeed = 2;
    system->emission.rateOverTime = 10;
    system->shape.angle = 0;
    system->shape.radius = 0;
    // A frame of no length lets the components start while no time passes, so nothing is emitted
    // or aged before a test begins.
    rt.Frame(0);
  }
  std::vector<float> Heights() const {
    std::vector<float> out;
    for (const auto& particle : system->particles()) out.push_back(particle.position.y);
    return out;
  }
};

TEST_F(Particles, TheRateEmitsTheParticlesMoveAndDieAfterTheirLifetime) {
  system->Play();
  std::vector<int> counts;
  for (int i = 0; i < 8; ++i) {
    rt.Frame(kFrame);
    counts.push_back(system->particleCount());
  }
  // One is born at the end of each frame; living 0.55 s, it sees five more frames and dies in
  // the sixth, as the seventh is born.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 6}));
  // Born this frame at 0, the others 0.2 units higher for each frame they have lived.
  const auto heights = Heights();
  ASSERT_EQ(heights.size(), 6u);
  for (std::size_t i = 0; i < heights.size(); ++i) {
    // At 2 units a second a frame adds 0.2. The list runs from the oldest to the newest, so of six
    // heights index 0 is expected at 0.2 * 5 = 1.0 and index 5 at 0.
    EXPECT_NEAR(heights[i], 0.2f * static_cast<float>(heights.size() - 1 - i), 1e-4f) << i;
  }
  system->Stop();
  EXPECT_FALSE(system->isEmitting());
  rt.Frames(6, kFrame);
  EXPECT_EQ(system->particleCount(), 0) << "the living ones played out";
  EXPECT_TRUE(system->isStopped());
}

TEST_F(Particles, GravityColourAndSizeFollowTheLifetime) {
  system->main.gravityModifier = 1;
  system->colorOverLifetime.enabled = true;
  system->colorOverLifetime.color.keys = {{0, Engine::Color{1, 1, 1, 1}}, {1, Engine::Color{1, 0, 0, 0}}};
  system->sizeOverLifetime.enabled = true;
  system->sizeOverLifetime.start = 1;
  system->sizeOverLifetime.end = 3;
  system->main.startLifetime = 1;
  // Emit works on a system that was never played: the rate adds nothing, so the count stays at
  // one, yet the frames still move and age the particle.
  system->Emit(1);
  rt.Frames(5, kFrame);
  ASSERT_EQ(system->particleCount(), 1);
  const auto& particle = system->particles().front();
  EXPECT_NEAR(particle.age(), 0.5f, 1e-4f);
  // Half of the one-second life has passed: gravity has taken 9.81 * 0.5 = 4.905 from the speed of
  // 2, alpha and green are midway from 1 to 0, and the size is midway from 1 to 3.
  EXPECT_NEAR(particle.velocity.y, 2 - 9.81f * 0.5f, 1e-3f);
  EXPECT_NEAR(system->ColorOf(particle).a, 0.5f, 1e-4f);
  EXPECT_NEAR(system->ColorOf(particle).g, 0.5f, 1e-4f);
  EXPECT_NEAR(system->SizeOf(particle), 2, 1e-4f);
}

TEST_F(Particles, ACycleWithBurstsEndsAndALoopStartsAgain) {
  constexpr double kEighth = 0.125;  // exact in binary: the cycle's end falls on a frame
  system->emission.rateOverTime = 0;
  system->emission.bursts = {{0, 3}, {0.25f, 2}};
  system->main.duration = 0.5f;
  system->main.loop = false;
  system->main.startLifetime = 0.3f;
  system->Play();
  // Play fires the burst due at 0 itself; no frame has to run first.
  EXPECT_EQ(system->particleCount(), 3) << "the burst at the start";
  rt.Frames(2, kEighth);
  EXPECT_EQ(system->particleCount(), 5) << "the burst at 0.25 s";
  rt.Frame(kEighth);
  EXPECT_EQ(system->particleCount(), 2) << "the first three lived their 0.3 s";
  // That makes 0.75 s in all: the cycle ended at 0.5 s, and the second burst's two ran out at 0.55
  // s.
  rt.Frames(3, kEighth);
  EXPECT_FALSE(system->isEmitting()) << "one cycle only";
  EXPECT_FALSE(system->IsAlive()) << "and its last particle died";
  EXPECT_FALSE(system->isPlaying());

  system->main.loop = true;
  system->Play();
  rt.Frames(4, kEighth);  // to 0.5 s: the second burst's two, and the next cycle's opening three
  EXPECT_EQ(system->particleCount(), 2 + 3);
  EXPECT_TRUE(system->isEmitting());
  EXPECT_NEAR(system->time(), 0, 1e-6f);
}

TEST_F(Particles, TheSameSeedGivesTheSameEffectAndPauseAndClearDoWhatTheySay) {
  system->main.startSpeed = Engine::MinMaxCurve(1, 3);
  system->main.startLifetime = Engine::MinMaxCurve(0.5f, 2);
  system->shape.angle = 30;
  system->shape.radius = 1;
  system->emission.rateOverTime = 40;
  const auto run = [this] {
    // The order matters: a particle left from the last run would stay in the list, and a draw made
    // before the seed is set would not be repeated.
    system->Stop(Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    system->randomSeed(7);
    system->Play();
    rt.Frames(10, kFrame);
    std::vector<float> state;
    for (const auto& particle : system->particles()) {
      state.insert(state.end(), {particle.position.x, particle.position.y, particle.remainingLifetime});
    }
    return state;
  };
  const auto first = run();
  const auto second = run();
  EXPECT_GT(first.size(), 30u);
  EXPECT_EQ(first, second);
  bool varied = false;
  for (std::size_t i = 3; i < first.size(); i += 3) varied = varied || first[i] != first[0];
  EXPECT_TRUE(varied) << "drawn, not all the same";

  system->main.maxParticles = system->particleCount();
  // Forty a second would add four in this frame; with the limit at the current count they fit only
  // as others die.
  rt.Frame(kFrame);
  EXPECT_LE(system->particleCount(), system->main.maxParticles);
  system->Pause();
  const auto paused = system->particles().front().position;
  rt.Frames(3, kFrame);
  EXPECT_EQ(system->particles().front().position, paused);
  EXPECT_TRUE(system->isPaused());
  system->Clear();
  EXPECT_EQ(system->particleCount(), 0);
}

TEST_F(Particles, PlayOnAwakeStartsAtTheFirstFrameAndWorldSpaceParticlesStayWhereTheyWereBorn) {
  Engine::GameObject* other = Engine::GameObject::Create("Trail");
  auto* trail = other->AddComponent<ParticleSystem>();
  trail->main.simulationSpace = Engine::ParticleSystemSimulationSpace::World;
  trail->main.startSpeed = 0;
  trail->shape.radius = 0;
  trail->emission.rateOverTime = 10;
  rt.Frame(kFrame);
  EXPECT_TRUE(trail->isPlaying());
  rt.Frame(kFrame);
  ASSERT_GE(trail->particleCount(), 1);
  other->transform()->localPosition({5, 0, 0});
  rt.Frame(kFrame);
  // With no speed, x shows the birthplace alone: the oldest was born before the move and stays at
  // 0, the newest in the frame after it, at 5.
  EXPECT_NEAR(trail->WorldPosition(trail->particles().front()).x, 0, 1e-5f);
  EXPECT_NEAR(trail->WorldPosition(trail->particles().back()).x, 5, 1e-5f);
}

TEST_F(Particles, SettingsOutOfRangeGiveADefinedEffect) {
  system->main.duration = 0;  // a cycle of 0.05 s at the least
  // A negative rate emits nothing and a negative size reads as 0, so the two particles at the end
  // come from the bursts alone.
  system->emission.rateOverTime = -5;
  system->emission.bursts = {{0, 1}};
  system->main.startSize = -2;
  system->main.maxParticles = -1;
  system->Play();
  rt.Frames(3, kFrame);
  EXPECT_EQ(system->particleCount(), 0) << "no room for any";
  system->main.maxParticles = 100;
  rt.Frames(2, kFrame);  // two frames of 0.1 s: two cycles, one opening burst each
  EXPECT_EQ(system->particleCount(), 2);
  for (const auto& particle : system->particles()) EXPECT_EQ(system->SizeOf(particle), 0);
}

}  // namespace
