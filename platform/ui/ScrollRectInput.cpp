// The scroll view's wheel and scroll bars.
#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace Engine {

void ScrollRect::OnScroll(PointerEventData& p_event) {
  RectTransform* moved = content_.Get();
  if (!isActiveAndEnabled() || !moved) return;
  Vector2 delta = p_event.scrollDelta;
  // A notch away from the user shows what is above: the content goes down.
  delta.y = -delta.y;
  // A view that moves one way takes the larger turn of either wheel.
  if (vertical_ && !horizontal_) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  const Vector2 now = moved->anchoredPosition();
  Vector2 position = now + delta * scrollSensitivity_;
  if (movement_ == MovementType::Clamped) position += CalculateOffset(position - now);
  SetContentAnchoredPosition(position);
  p_event.Use();
}

void ScrollRect::SetScrollbar(int p_axis, Scrollbar* p_bar) {
  const Delegate<void(float)> follow = p_axis == 0 ? Delegate<void(float)>(this, &ScrollRect::OnHorizontalBar)
                                                   : Delegate<void(float)>(this, &ScrollRect::OnVerticalBar);
  if (Scrollbar* old = bars_[p_axis].Get()) old->onValueChanged().RemoveListener(follow);
  bars_[p_axis] = p_bar;
  if (p_bar) p_bar->onValueChanged().AddListener(follow);
  UpdateScrollbars();
}

void ScrollRect::OnDestroy() {
  SetScrollbar(0, nullptr);
  SetScrollbar(1, nullptr);
}

void ScrollRect::UpdateScrollbars() {
  if (!content_) return;
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds();
  const Vector2 offset = CalculateOffset({});
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = bars_[axis].Get();
    if (!bar) continue;
    const float viewSize = axis == 0 ? view.size().x : view.size().y;
    const float contentSize = axis == 0 ? bounds.size().x : bounds.size().y;
    const float over = std::fabs(axis == 0 ? offset.x : offset.y);
    if (visibility_[axis] != ScrollbarVisibility::Permanent) {
      const bool needed = contentSize > viewSize + 0.01f;
      if (bar->gameObject()->activeSelf() != needed) bar->gameObject()->SetActive(needed);
    }
    // Pulled past an end, the handle shrinks as the view shows less of the content.
    bar->size(contentSize > 0 ? std::clamp((viewSize - over) / contentSize, 0.0f, 1.0f) : 1.0f);
    bar->SetValueWithoutNotify(NormalizedOn(axis));
  }
}

}  // namespace Engine
