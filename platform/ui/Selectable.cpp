#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace Engine {

void Selectable::interactable(bool p_value) {
  if (interactable_ == p_value) return;
  interactable_ = p_value;
  // Otherwise the control would come back looking pressed when it is made interactable again.
  if (!p_value) pointerDown_ = false;
  Evaluate(false);
}

void Selectable::colors(const ColorBlock& p_colors) {
  colors_ = p_colors;
  Evaluate(true);
}

void Selectable::targetGraphic(Graphic* p_graphic) {
  target_ = p_graphic;
  Evaluate(true);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::Effective(gameObject()).interactable; }

// The order of the tests is the priority. A selected control under the pointer shows Selected, not
// Highlighted, and a disabled one ignores the other flags.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_ || flash_ > 0) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::TargetTint() const {
  Color tint = colors_.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      tint = colors_.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      break;
    case SelectionState::Selected:
      tint = colors_.selectedColor;
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      break;
  }
  const float k = colors_.colorMultiplier;
  return {std::min(tint.r * k, 1.0f), std::min(tint.g * k, 1.0f), std::min(tint.b * k, 1.0f),
          std::min(tint.a * k, 1.0f)};
}

void Selectable::Evaluate(bool p_instant) {
  Graphic* graphic = target_.Get();
  if (!graphic) return;
  const Color goal = transition_ == Transition::ColorTint ? TargetTint() : Color::white();
  // A repeated goal leaves a running fade alone instead of restarting it.
  if (goal == fadeTo_ && !p_instant) return;
  // Starting from the tint on show keeps an interrupted fade from jumping.
  fadeFrom_ = graphic->tint();
  fadeTo_ = goal;
  fadeElapsed_ = 0;
  fadeLength_ = p_instant ? 0 : std::max(colors_.fadeDuration, 0.0f);
  if (fadeLength_ <= 0) graphic->tint(goal);
}

void Selectable::Awake() {
  if (!target_) target_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  Register();
  // Remembered here so that the first Update does not take the group's present state for a change.
  groupsAllow_ = CanvasGroup::Effective(gameObject()).interactable;
  Evaluate(true);
}

void Selectable::OnDisable() {
  Unregister();
  pointerDown_ = false;
  pointerInside_ = false;
  hasSelection_ = false;
  flash_ = 0;
  if (Graphic* graphic = target_.Get()) graphic->tint(Color::white());
  // Kept equal to the tint just written, so that a later Evaluate compares against what is shown.
  fadeTo_ = Color::white();
}

void Selectable::Update() {
  // A control group above may have changed its interactable flag.
  const bool allow = CanvasGroup::Effective(gameObject()).interactable;
  if (allow != groupsAllow_) {
    groupsAllow_ = allow;
    if (!allow) pointerDown_ = false;
    Evaluate(false);
  }
  if (flash_ > 0) {
    // Unscaled time lets the flash and the fade run on while game time is slowed or stopped.
    flash_ -= Time::unscaledDeltaTime();
    if (flash_ <= 0) Evaluate(false);
  }
  Graphic* graphic = target_.Get();
  if (!graphic || fadeLength_ <= 0 || fadeElapsed_ >= fadeLength_) return;
  fadeElapsed_ += Time::unscaledDeltaTime();
  graphic->tint(Color::Lerp(fadeFrom_, fadeTo_, fadeElapsed_ / fadeLength_));
}

void Selectable::OnPointerDown(PointerEventData& p_event) {
  (void)p_event;
  if (!IsInteractable()) return;
  pointerDown_ = true;
  Evaluate(false);
}

void Selectable::OnPointerUp(PointerEventData& p_event) {
  (void)p_event;
  // Cleared even when the control is not interactable, since it may have been disabled during the
  // press.
  pointerDown_ = false;
  Evaluate(false);
}

void Selectable::OnPointerEnter(PointerEventData& p_event) {
  (void)p_event;
  pointerInside_ = true;
  Evaluate(false);
}

void Selectable::OnPointerExit(PointerEventData& p_event) {
  (void)p_event;
  pointerInside_ = false;
  Evaluate(false);
}

}  // namespace Engine
