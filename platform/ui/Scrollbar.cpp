/*
 * Turns a 0..1 position and a handle size into the anchors of the handle's rectangle, and turns
 * presses, drags and keys back into a position. Input ends in Set, which stores the position
 * unrounded, redraws, and tells listeners only when the stepped value differs. A press has to come
 * before a drag, because it records the grip that the drag subtracts from the pointer. A scroll
 * view can push size and position in without notification, so the two do not call each other in a
 * loop.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Axis.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void Scrollbar::handleRect(RectTransform* p_rect) {
  handle_ = p_rect;
  UpdateVisuals();
}

void Scrollbar::direction(Direction p_direction) {
  direction_ = p_direction;
  UpdateVisuals();
}

void Scrollbar::size(float p_size) {
  const float next = std::clamp(p_size, 0.0f, 1.0f);
  if (next == size_) return;
  size_ = next;
  UpdateVisuals();
}

void Scrollbar::numberOfSteps(int p_steps) {
  // A negative count becomes 0, which Stepped treats like 1: any value is allowed.
  steps_ = std::max(p_steps, 0);
  Set(value_, true);
  UpdateVisuals();
}

int Scrollbar::axis() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
  return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

// N steps leave N - 1 intervals. With 5 steps, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. The early
// return also keeps a single step from dividing by zero.
float Scrollbar::Stepped(float p_value) const {
  const float clamped = std::clamp(p_value, 0.0f, 1.0f);
  if (steps_ <= 1) return clamped;
  const auto intervals = static_cast<float>(steps_ - 1);
  return std::round(clamped * intervals) / intervals;
}

float Scrollbar::value() const { return Stepped(value_); }

void Scrollbar::Set(float p_value, bool p_notify) {
  // Read before value_ is overwritten. The comparison uses stepped values: with 5 steps, going
  // from 0.3 to 0.35 stays at 0.25, so listeners hear nothing although value_ has changed.
  const float before = value();
  value_ = std::clamp(p_value, 0.0f, 1.0f);
  if (value() == before) {
    UpdateVisuals();
    return;
  }
  UpdateVisuals();
  if (p_notify) onValueChanged_.Invoke(value());
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handle_.Get();
  if (!handle) return;
  const int along = axis();
  // The handle can travel only the part of the track it does not cover. Value 0.25 with size 0.2
  // gives a movement of 0.2: anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed. Across the bar the
  // anchors stay 0 to 1.
  const float movement = value() * (1 - size_);
  Vector2 low{0, 0}, high{1, 1};
  if (reversed()) {
    On(low, along) = 1 - movement - size_;
    On(high, along) = 1 - movement;
  } else {
    On(low, along) = movement;
    On(high, along) = movement + size_;
  }
  if (handle->anchorMin() != low) handle->anchorMin(low);
  if (handle->anchorMax() != high) handle->anchorMax(high);
}

RectTransform* Scrollbar::track() const {
  if (RectTransform* handle = handle_.Get(); handle && handle->parentRect()) return handle->parentRect();
  return GetComponent<RectTransform>();
}

float Scrollbar::ValueAt(Vector2 p_local) const {
  const RectTransform* along = track();
  if (!along) return value();
  const Rect rect = along->rect();
  const int axis_ = axis();
  const float length = On(Vector2{rect.width, rect.height}, axis_);
  const float travel = length * (1 - size_);
  // A handle as long as its track has nowhere to go, so the value stays and the division below
  // never sees zero.
  if (travel <= 0) return value();
  // Where the handle's lower edge would be, as a share of the way it can travel.
  const float low = On(p_local, axis_) - On(Vector2{rect.x, rect.y}, axis_) - length * size_ / 2;
  // On a track 100 long with size 0.2, a point 30 from the start gives low = 30 - 10 = 20 and
  // travel = 80, so 0.25, or 0.75 when reversed.
  const float at = std::clamp(low / travel, 0.0f, 1.0f);
  return reversed() ? 1 - at : at;
}

void Scrollbar::OnPointerDown(PointerEventData& p_event) {
  if (!IsInteractable()) return;
  Selectable::OnPointerDown(p_event);
  // A press beside the handle leaves the grip at zero, so a drag that follows centres the handle
  // on the pointer.
  grip_ = {};
  const RectTransform* handle = handle_.Get();
  const RectTransform* along = track();
  if (!handle || !along) return;
  const Vector2 local = along->ScreenPointToLocal(p_event.position);
  const Vector2 centre = along->localToCanvas().Inverse().Apply(handle->rectInCanvas().center());
  if (handle->ContainsScreenPoint(p_event.position)) {
    grip_ = local - centre;
    return;
  }
  // Beside the handle: one handle's length towards the pointer.
  const bool towardsEnd = (On(local, axis()) > On(centre, axis())) != reversed();
  value(value() + (towardsEnd ? size_ : -size_));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& p_event) { p_event.useDragThreshold = false; }

// Nothing to prepare: the press has already taken the grip.
void Scrollbar::OnBeginDrag(PointerEventData& p_event) { (void)p_event; }

void Scrollbar::OnDrag(PointerEventData& p_event) {
  if (!IsInteractable()) return;
  const RectTransform* along = track();
  if (!along) return;
  value(ValueAt(along->ScreenPointToLocal(p_event.position) - grip_));
}

void Scrollbar::OnMove(AxisEventData& p_event) {
  const MoveDirection way = p_event.moveDir;
  const bool horizontalKey = way == MoveDirection::Left || way == MoveDirection::Right;
  if (!isActiveAndEnabled() || !IsInteractable() || navigation().mode != Navigation::Mode::Automatic ||
      horizontalKey != (axis() == 0)) {
    Selectable::OnMove(p_event);
    return;
  }
  // Five steps give 0.25, exactly one interval. The sum below starts from the stepped value, so
  // each key press lands on the next step.
  const float step = steps_ > 1 ? 1.0f / static_cast<float>(steps_ - 1) : 0.1f;
  const bool forward = way == MoveDirection::Right || way == MoveDirection::Up;
  value(value() + (forward != reversed() ? step : -step));
}

}  // namespace Engine
