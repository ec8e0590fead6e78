// Slide to unlock: sits on a slider (range 0 to 1). Letting go of it near its end raises
// OnValidate (what the scene binds to the unlock); letting go anywhere else springs it back to 0
// along a curve, and it cannot be touched while it moves.
#pragma once

#include "platform/animation/AnimationCurve.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Slider.h"

class UnlockSliderHandler : public Engine::Behaviour, public Engine::IEndDragHandler {
 public:
  Engine::EngineEvent<> OnValidate;
  // How close to the end (1.0) the slider must be let go of to count.
  float MinValidateValue = 0.0f;
  // Seconds of the spring-back.
  float PullBackDuration = 1.0f;
  // The spring-back over normalised time 0 to 1; multiplies the release position.
  Engine::AnimationCurve PullBackCurve = Engine::AnimationCurve::EaseOut(0, 1, 1, 0);
  Engine::Ref<Engine::Slider> slider;

  bool IsPullingBack() const { return pullingBack_; }

  // Finds the slider on the same object; without one the component stays inert.
  void Start() override;
  void OnEndDrag(Engine::PointerEventData& p_event) override;
  // A spring-back cut short by the object going inactive still leaves the slider usable, at 0.
  void OnDisable() override;

 private:
  Engine::Routine PullBack();

  bool pullingBack_ = false;
};
