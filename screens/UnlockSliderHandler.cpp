/*
 * Decides at the end of a drag between raising OnValidate and starting the PullBack routine. The
 * flag pullingBack_ ties the methods together: it blocks a second routine and tells OnDisable
 * whether there is a movement to finish.
 */
#include "screens/UnlockSliderHandler.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

void UnlockSliderHandler::Start() {
  slider = GetComponent<Engine::Slider>();
  if (slider.Get() == nullptr) {
    Engine::Log::Error("UnlockSliderHandler on '" + gameObject()->name() +
                       "' needs a slider on the same scene object; it does nothing");
  }
}

void UnlockSliderHandler::OnEndDrag(Engine::PointerEventData& p_event) {
  (void)p_event;
  Engine::Slider* control = slider.Get();
  if (control == nullptr || pullingBack_) return;
  // With MinValidateValue at 0.1, release at 0.95 leaves 0.05 and validates; release at 0.8 leaves
  // 0.2 and springs back.
  if (1.0f - control->value() < MinValidateValue) {
    OnValidate.Invoke();
    return;
  }
  StartCoroutine(PullBack());
}

Engine::Routine UnlockSliderHandler::PullBack() {
  Engine::Slider* control = slider.Get();
  if (control == nullptr) co_return;
  pullingBack_ = true;
  control->interactable(false);
  float timer = 0.0f;
  const float from = control->value();
  for (;;) {
    // Fetched again after each wait, because the slider may be gone by the next frame.
    control = slider.Get();
    if (control == nullptr) break;
    // Tested before the division, so a duration of 0 ends here on the first pass.
    if (timer >= PullBackDuration) {
      control->value(0.0f);
      control->interactable(true);
      break;
    }
    timer += Engine::Time::DeltaTime();
    control->value(from * PullBackCurve.Evaluate(timer / PullBackDuration));
    co_await Engine::NextFrame{};
  }
  pullingBack_ = false;
}

void UnlockSliderHandler::OnDisable() {
  // Without a running spring-back the value stays as it is, so a validated slider keeps its
  // position.
  if (!pullingBack_) return;
  pullingBack_ = false;
  if (Engine::Slider* control = slider.Get()) {
    control->value(0.0f);
    control->interactable(true);
  }
}
