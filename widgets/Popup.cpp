/*
 * The open state lives in the animator and the click listeners in the button, so the popup keeps
 * no copy that could drift.
 */
#include "widgets/Popup.h"

#include "platform/engine/GameObject.h"

namespace Haldor::UI {

bool Popup::IsOpen() const { return OpenAnimator && OpenAnimator->GetBool(kIsOpenParameter); }

void Popup::IsOpen(bool p_value) {
  if (OpenAnimator) OpenAnimator->SetBool(kIsOpenParameter, p_value);
}

Popup::ClickEvent* Popup::OnClick() const {
  auto* button = GetComponent<Engine::Button>();
  return button ? &button->onClick() : nullptr;
}

void Popup::OnClick(ClickEvent::Handler p_handler) {
  ClickEvent* event = OnClick();
  if (!event) return;
  // Clearing first keeps handlers from piling up when a popup is reused.
  event->RemoveAllListeners();
  event->AddListener(std::move(p_handler));
}

}  // namespace Haldor::UI
