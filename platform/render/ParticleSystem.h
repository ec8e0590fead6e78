// A particle effect: the system emits particles (over time and in bursts, from a cone or a
// circle), moves them (speed, gravity), ages them (colour and size over their lifetime) and
// lets them die, every frame on the frame time; the renderer on the same object draws each as
// a square of its size with the material's main texture, tinted by the particle's colour and
// the material colour "_TintColor". Random choices come from the system's seed, so a run on
// the manual clock is the same every time.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/render/Renderers.h"

namespace Engine {

class ParticleSystemRenderer : public Renderer {};

// A value that is either constant or drawn between two constants for each particle.
struct MinMaxCurve {
  float constantMin = 0;
  float constantMax = 0;
  MinMaxCurve() = default;
  MinMaxCurve(float p_constant) : constantMin(p_constant), constantMax(p_constant) {}  // NOLINT: as the engine's
  MinMaxCurve(float p_min, float p_max) : constantMin(p_min), constantMax(p_max) {}
};

// Colours along a particle's life (0 born, 1 dead), linear between keys; none: white.
struct ParticleGradient {
  std::vector<std::pair<float, Color>> keys;
  Color Evaluate(float p_time) const;
};

struct Particle {
  Vector3 position;  // in the system's space (local or world, by its simulation space)
  Vector3 velocity;  // units per second
  float startLifetime = 0;
  float remainingLifetime = 0;
  float startSize = 1;
  Color startColor = Color::white();
  // Share of its life lived, 0..1.
  float age() const { return startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 1; }
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Circle };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Behaviour {
 public:
  static constexpr const char* kTintColor = "_TintColor";

  struct MainModule {
    float duration = 5;  // seconds of one emission cycle (at least 0.05)
    bool loop = true;
    MinMaxCurve startLifetime = 5;
    MinMaxCurve startSpeed = 5;
    MinMaxCurve startSize = 1;
    Color startColor = Color::white();
    float gravityModifier = 0;  // times 9.81 units per second squared, downwards
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  };
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 0;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second (below 0: none)
    std::vector<Burst> bursts;
  };
  // Cone: from a segment of that radius across the system's x axis, up its y axis, spread
  // up to the angle (degrees) either side. Circle: from inside the radius, outwards.
  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;
    float radius = 1;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    ParticleGradient color;
  };
  // The size multiplied from the first to the second value over the particle's life.
  struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1;
    float end = 1;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;

  // The particle renderer on this system's object, or nullptr when it has none.
  ParticleSystemRenderer* renderer() const;

  // The seed of the next Play from the start (or Clear); a fixed seed replays the same effect.
  std::uint32_t randomSeed() const { return seed_; }
  void randomSeed(std::uint32_t p_seed);

  void Play();
  void Pause();
  void Stop(ParticleSystemStopBehavior p_behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear();
  // Emits that many particles now (as a burst would), playing or not.
  void Emit(int p_count);
  // Moves the effect on by p_seconds at once (from the start when p_restart).
  void Simulate(float p_seconds, bool p_restart = false);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool isEmitting() const { return playing_ && emitting_; }
  // Still playing or with particles alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // The colour and size the particle shows now (its start values over its lifetime).
  Color ColorOf(const Particle& p_particle) const;
  float SizeOf(const Particle& p_particle) const;
  // Where the particle is in world space.
  Vector3 WorldPosition(const Particle& p_particle) const;

  void Start() override;
  void Update() override;

 private:
  void Step(float p_seconds);
  void EmitOne();
  float Random01();
  float Draw(const MinMaxCurve& p_curve);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float pending_ = 0;  // fraction of a particle owed by the rate
  std::uint32_t seed_ = 1;
  std::mt19937 random_{1};
};

}  // namespace Engine
