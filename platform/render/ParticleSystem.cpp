/*
 * Runs a particle effect: Update hands the frame's seconds to Step, which ages and moves the
 * living particles, removes the dead and then emits new ones by the rate and the bursts. The
 * playing, paused and emitting flags steer this; a paused system is held back in Update alone, so
 * Simulate still moves it. Random choices share one generator, so the order of the draws is part
 * of what a seed replays.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/WorldSpace.h"

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// A shorter cycle would fire its opening bursts every frame.
constexpr float kShortestCycle = 0.05f;
}  // namespace

// The keys have to be in ascending time order, as the search ends at the first key at or past
// p_time. With keys at 0 and 1, a time of 0.25 gives a quarter of the way between their colours.
Color ParticleGradient::Evaluate(float p_time) const {
  if (keys.empty()) return Color::white();
  if (p_time <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const auto& [time, color] = keys[i];
    if (p_time <= time) {
      const auto& [before, from] = keys[i - 1];
      const float span = time - before;
      return Color::Lerp(from, color, span > 0 ? (p_time - before) / span : 1.0f);
    }
  }
  return keys.back().second;
}

ParticleSystemRenderer* ParticleSystem::renderer() const { return GetComponent<ParticleSystemRenderer>(); }

void ParticleSystem::randomSeed(std::uint32_t p_seed) {
  seed_ = p_seed;
  random_.seed(p_seed);
}

// Uniform in [0, 1) from 24 bits, the same on every standard library.
float ParticleSystem::Random01() { return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f); }

float ParticleSystem::Draw(const MinMaxCurve& p_curve) {
  // A constant takes no number from the generator, so making it a range shifts the draws that
  // follow.
  if (p_curve.constantMin == p_curve.constantMax) return p_curve.constantMin;
  return p_curve.constantMin + (p_curve.constantMax - p_curve.constantMin) * Random01();
}

void ParticleSystem::Start() {
  if (main.playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  // Resuming keeps the cycle time, the owed fraction and the random sequence, and fires no opening
  // bursts.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  // A stopped effect starts its cycle, and its random sequence, again.
  if (particles_.empty()) random_.seed(seed_);
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  pending_ = 0;
  // Bursts at the cycle's very start.
  for (const Burst& burst : emission.bursts) {
    if (emission.enabled && burst.time <= 0) Emit(burst.count);
  }
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

// After StopEmitting the living particles still move and age in Step. A Play before they are gone
// goes on with the random sequence, since it reseeds only when none are left.
void ParticleSystem::Stop(ParticleSystemStopBehavior p_behavior) {
  playing_ = false;
  paused_ = false;
  emitting_ = false;
  time_ = 0;
  if (p_behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int p_count) {
  for (int i = 0; i < p_count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the limit the particle is dropped, not queued, and no random number is drawn for it.
  if (static_cast<int>(particles_.size()) >= std::max(main.maxParticles, 0)) return;
  Particle particle;
  Vector3 position;
  Vector3 direction{0, 1, 0};
  if (shape.enabled) {
    if (shape.shapeType == ParticleSystemShapeType::Cone) {
      // From -1 to 1: at 0.5, with radius 1 and angle 25, the particle starts at x 0.5 and leans
      // 12.5 degrees to that side.
      const float across = (Random01() * 2 - 1);
      position = {across * shape.radius, 0, 0};
      // Further out on the segment leans further, as a cone's mouth does.
      const float lean = across * shape.angle * kDegrees;
      direction = {std::sin(lean), std::cos(lean), 0};
    } else {
      const float turn = Random01() * 2 * 3.14159265358979f;
      // The square root spreads the points evenly over the disc's area; without it they would
      // crowd the centre. A draw of 0.25 lands at half the radius.
      const float out = std::sqrt(Random01()) * shape.radius;
      direction = {std::cos(turn), std::sin(turn), 0};
      position = direction * out;
    }
  }
  particle.startLifetime = std::max(Draw(main.startLifetime), 0.0f);
  particle.remainingLifetime = particle.startLifetime;
  particle.velocity = direction * Draw(main.startSpeed);
  particle.startSize = std::max(Draw(main.startSize), 0.0f);
  particle.startColor = main.startColor;
  // In world space the position is settled at birth, so the particle stays behind when the object
  // moves; a local one follows it through WorldPosition.
  particle.position =
      main.simulationSpace == ParticleSystemSimulationSpace::World ? LocalToWorld(transform(), position) : position;
  if (particle.startLifetime > 0) particles_.push_back(particle);
}

void ParticleSystem::Step(float p_seconds) {
  if (p_seconds <= 0) return;
  // Age and move what lives; the dead go.
  const float fall = kGravity * main.gravityModifier * p_seconds;
  // This runs before the emission below, so a particle born in this step first ages and moves in
  // the next one.
  for (Particle& particle : particles_) {
    particle.remainingLifetime -= p_seconds;
    particle.velocity.y -= fall;
    particle.position = particle.position + particle.velocity * p_seconds;
  }
  std::erase_if(particles_, [](const Particle& p_particle) { return p_particle.remainingLifetime <= 0; });
  if (!playing_ || !emitting_) return;
  // New ones for this step: the rate's share, and the bursts whose time falls inside it.
  const float cycle = std::max(main.duration, kShortestCycle);
  const float from = time_;
  float to = time_ + p_seconds;
  if (emission.enabled) {
    // The fraction is carried over: at a rate of 10 and steps of 1/60 second, about 0.167 is owed
    // per step, so a particle comes about every sixth step. Rounding without the carry would emit
    // none.
    pending_ += std::max(emission.rateOverTime, 0.0f) * p_seconds;
    const int due = static_cast<int>(std::floor(pending_));
    pending_ -= static_cast<float>(due);
    Emit(due);
  }
  // The start is excluded and the end included, so a burst on the border of two steps fires once.
  // Bursts at 0 therefore need their own loop when a cycle begins.
  const auto burstsBetween = [this](float p_from, float p_to) {
    for (const Burst& burst : emission.bursts) {
      if (emission.enabled && burst.time > p_from && burst.time <= p_to) Emit(burst.count);
    }
  };
  // Cut at the cycle's end, so a burst timed beyond it does not fire.
  burstsBetween(from, std::min(to, cycle));
  if (to < cycle) {
    time_ = to;
    return;
  }
  if (!main.loop) {
    // One cycle only: the system plays on until its last particle died.
    emitting_ = false;
    time_ = cycle;
    return;
  }
  // With a cycle of 5, a step from 4.99 to 5.01 goes on at 0.01: the bursts up to 5 have fired,
  // now come those at the new start and up to 0.01.
  to = std::fmod(to, cycle);
  for (const Burst& burst : emission.bursts) {
    if (emission.enabled && burst.time <= 0) Emit(burst.count);
  }
  burstsBetween(0, to);
  time_ = to;
}

void ParticleSystem::Simulate(float p_seconds, bool p_restart) {
  if (p_restart) {
    // Clearing the particles makes Play seed the generator again, so a restart repeats the same
    // effect.
    Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    Play();
  }
  // In frame-sized steps, so that a long jump gives what frames would have.
  constexpr float kStep = 1.0f / 60;
  // The last step takes the remainder: 0.04 seconds become two steps of 1/60 and one of about
  // 0.007.
  for (float left = p_seconds; left > 0; left -= kStep) Step(std::min(left, kStep));
}

void ParticleSystem::Update() {
  if (paused_) return;
  Step(Time::DeltaTime());
  // A single cycle ends when its last particle died.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p_particle) const {
  Color color = p_particle.startColor;
  if (colorOverLifetime.enabled) {
    const Color over = colorOverLifetime.color.Evaluate(p_particle.age());
    color = {color.r * over.r, color.g * over.g, color.b * over.b, color.a * over.a};
  }
  return color;
}

float ParticleSystem::SizeOf(const Particle& p_particle) const {
  if (!sizeOverLifetime.enabled) return p_particle.startSize;
  const float t = p_particle.age();
  // A start size of 2 going from 1 to 0 shows 1 at half its life; a negative result is held at 0.
  return std::max(p_particle.startSize * (sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * t),
                  0.0f);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p_particle) const {
  return main.simulationSpace == ParticleSystemSimulationSpace::World ? p_particle.position
                                                                      : LocalToWorld(transform(), p_particle.position);
}

}  // namespace Engine
