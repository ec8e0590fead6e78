#include "widgets/SmoothFloat.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace {
// A smooth time of 0 would divide by zero: the shortest one taken.
constexpr float kMinSmoothTime = 0.0001f;
}  // namespace

SmoothFloat::SmoothFloat() {
  Haldor::Link::JoinTargets<Haldor::Link::LinkableFloat, SmoothFloat>(
      [](const float& p_value, SmoothFloat& p_target) { p_target.Target.Value(p_value); });
}

// The spring is integrated exactly for a critically damped system, with a rational
// approximation of exp(-omega dt); the distance is clamped so that the speed stays below the
// limit, and a step that would pass the target lands on it.
float SmoothFloat::Step(float p_current, float p_target, float& p_velocity, float p_smoothTime, float p_maxSpeed,
                        float p_deltaTime) {
  if (!(p_deltaTime > 0.0f)) return p_current;
  const float smoothTime = std::max(kMinSmoothTime, p_smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * p_deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = std::max(0.0f, p_maxSpeed) * smoothTime;
  const float change = std::clamp(p_current - p_target, -maxChange, maxChange);
  const float clampedTarget = p_current - change;
  const float temp = (p_velocity + omega * change) * p_deltaTime;
  p_velocity = (p_velocity - omega * temp) * decay;
  float output = clampedTarget + (change + temp) * decay;
  const bool passed = p_target > p_current ? output > p_target : output < p_target;
  if (passed) {
    output = p_target;
    p_velocity = 0.0f;
  }
  return output;
}

void SmoothFloat::ResetVelocity() {
  currentVelocity = 0.0f;
  smoothedValue.Value(Target.Value());
}

void SmoothFloat::Update() {
  const float deltaTime = std::min(Engine::Time::DeltaTime(), MaxDeltaTime.Value());
  smoothedValue.Value(
      Step(smoothedValue.Value(), Target.Value(), currentVelocity, SmoothTime.Value(), MaxSpeed.Value(), deltaTime));
}
