/*
 * Clicks and key submits pass the same check and reach the same listeners; a submit flashes the
 * button first.
 */
#include "platform/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& p_event) {
  (void)p_event;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnSubmit(BaseEventData& p_event) {
  (void)p_event;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  FlashPressed();
  onClick_.Invoke();
}

}  // namespace Engine
