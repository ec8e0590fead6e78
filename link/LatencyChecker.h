// Grades the link's latency (the pairing-service ping the game client measures) into three
// levels every frame and hands the level to a signal indicator's state machine as its integer
// parameter "Quality". Only changes are written, so an indicator that starts in its Ok look needs
// no first write.
#pragma once

#include <cstdint>

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class LatencyChecker : public Engine::Behaviour {
 public:
  enum class LatencyQuality : std::int32_t { Ok = 0, Low = 1, Bad = 2 };
  static constexpr const char* kQualityParameter = "Quality";

  // Strictly above p_error is Bad, else strictly above p_warning is Low, else Ok.
  static LatencyQuality Grade(float p_latency, float p_warning, float p_error);

  // DebugLatency while DebugValue is set, else the measured latency in seconds.
  float Latency() const;
  LatencyQuality Quality() const { return lastQuality; }
  void Quality(LatencyQuality p_quality);

  void CheckLatency();
  void Update() override { CheckLatency(); }

  Engine::Ref<Engine::Animator> animator;
  float highLatencyWarning = 0.01f;
  float highLatencyError = 0.05f;
  LatencyQuality lastQuality = LatencyQuality::Ok;
  bool DebugValue = false;
  float DebugLatency = 0.0f;
};
