// Follows a target with critically damped smoothing and pushes the smoothed value through a
// linkable. The frame's time step is capped so that a long frame (a hitch, a resume) does not
// throw the value far in one go.
#pragma once

#include "binding/link/Linkables.h"
#include "binding/variables/Variables.h"
#include "platform/engine/Behaviour.h"

class SmoothFloat : public Engine::Behaviour {
 public:
  SmoothFloat();

  // One smoothing step from p_current towards p_target; p_velocity is carried between steps.
  // Speed-limited to p_maxSpeed and never past the target; a step of 0 s or less changes nothing.
  static float Step(float p_current, float p_target, float& p_velocity, float p_smoothTime, float p_maxSpeed,
                    float p_deltaTime);

  // Jumps to the target, at rest.
  void ResetVelocity();
  float CurrentVelocity() const { return currentVelocity; }

  void OnEnable() override { ResetVelocity(); }
  void OnDisable() override { ResetVelocity(); }
  void Update() override;

  Haldor::DataAssets::Variables::FloatReference Target{0.0f};
  Haldor::DataAssets::Variables::FloatReference SmoothTime{1.0f};
  Haldor::DataAssets::Variables::FloatReference MaxSpeed{1.0f};
  Haldor::DataAssets::Variables::FloatReference MaxDeltaTime{0.05f};
  Haldor::Link::LinkableFloat smoothedValue;

 private:
  float currentVelocity = 0.0f;
};
