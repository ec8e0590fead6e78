/*
 * Holds a value in the units of its range and maps it to a 0..1 share for layout and pointer
 * input. A pointer position becomes a share of the track in UpdateDrag, then a value in
 * normalizedValue, and reaches Set, which clamps it, moves the fill and handle, and notifies. A
 * press comes first and decides the grip that later drags subtract. Keys step the value only when
 * the navigation finders offer no neighbour.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// A new range or rounding can move the value (listeners hear it) and the fill and handle.
void Slider::Refresh() {
  Set(value_, true);
  // Needed even when the value stays: 5 in a range of 0 to 10 sits at 0.5, but at 0.25 once the
  // maximum is 20.
  UpdateVisuals();
}

// Each bound takes effect at once. Going from 0..1 to 10..20 with value 0, this call clamps to
// 1..10 and gives 1, then the maximum gives 10, and listeners hear both. Set the range before the
// value.
void Slider::minValue(float p_value) {
  min_ = p_value;
  Refresh();
}

void Slider::maxValue(float p_value) {
  max_ = p_value;
  Refresh();
}

void Slider::wholeNumbers(bool p_value) {
  wholeNumbers_ = p_value;
  Refresh();
}

void Slider::direction(Direction p_direction) {
  direction_ = p_direction;
  UpdateVisuals();
}

int Slider::axis() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

float Slider::Clamp(float p_value) const {
  // The bounds may be in either order, but std::clamp needs the lower one first.
  float out = std::clamp(p_value, std::min(min_, max_), std::max(min_, max_));
  if (wholeNumbers_) out = std::round(out);
  return out;
}

float Slider::normalizedValue() const {
  // An empty range has no share to compute, so it counts as the start instead of dividing by zero.
  // An inverted range works: 7 between 10 and 0 is -3 / -10 = 0.3.
  if (std::fabs(max_ - min_) < 1e-6f) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::normalizedValue(float p_value) { value(min_ + (max_ - min_) * std::clamp(p_value, 0.0f, 1.0f)); }

void Slider::fillRect(RectTransform* p_rect) {
  fill_ = p_rect;
  UpdateVisuals();
}

void Slider::handleRect(RectTransform* p_rect) {
  handle_ = p_rect;
  UpdateVisuals();
}

void Slider::Set(float p_value, bool p_notify) {
  const float next = Clamp(p_value);
  // Compared after clamping and rounding, so dragging from 3 to 3.2 with whole numbers is silent.
  // It also ends the recursion when a listener sets the same value again.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (p_notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float at = normalizedValue();
  const int along = axis();
  // Takes the vector by value, so the caller's copy stays as it was and only the returned one has
  // the new component.
  auto set = [along](Vector2 p_vector, float p_value) {
    (along == 0 ? p_vector.x : p_vector.y) = p_value;
    return p_vector;
  };
  if (RectTransform* fill = fill_.Get()) {
    Vector2 low{0, 0}, high{1, 1};
    if (reversed()) {
      low = set(low, 1 - at);
    } else {
      high = set(high, at);
    }
    fill->anchorMin(low);
    fill->anchorMax(high);
  }
  if (RectTransform* handle = handle_.Get()) {
    // At 0.3 the fill covers 0 to 0.3 with the handle at 0.3; reversed, it covers 0.7 to 1 with
    // the handle at 0.7. Both handle anchors meet at that point, and those across the slider are
    // kept.
    const float place = reversed() ? 1 - at : at;
    handle->anchorMin(set(handle->anchorMin(), place));
    handle->anchorMax(set(handle->anchorMax(), place));
  }
}

RectTransform* Slider::track() const {
  if (RectTransform* handle = handle_.Get(); handle && handle->parentRect()) return handle->parentRect();
  if (RectTransform* fill = fill_.Get(); fill && fill->parentRect()) return fill->parentRect();
  return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& p_event) {
  const RectTransform* along = track();
  if (!along) return;
  const Rect rect = along->rect();
  const Vector2 local = along->ScreenPointToLocal(p_event.position) - grip_;
  const float length = axis() == 0 ? rect.width : rect.height;
  if (length <= 0) return;
  // rect.x need not be zero: with a width of 200 and x at -100, a local -40 gives 60 / 200 = 0.3.
  float at = axis() == 0 ? (local.x - rect.x) / length : (local.y - rect.y) / length;
  at = std::clamp(at, 0.0f, 1.0f);
  normalizedValue(reversed() ? 1 - at : at);
}

void Slider::OnPointerDown(PointerEventData& p_event) {
  if (!IsInteractable()) return;
  Selectable::OnPointerDown(p_event);
  // Cleared before UpdateDrag can run below, or a press off the handle would be shifted by the
  // previous grip.
  grip_ = {};
  const RectTransform* handle = handle_.Get();
  const RectTransform* along = track();
  if (handle && along && handle->ContainsScreenPoint(p_event.position)) {
    // Keep where the handle was gripped, so that it does not jump under the finger.
    const Rect handleRect = handle->rectInCanvas();
    const Vector2 centre = along->localToCanvas().Inverse().Apply(handleRect.center());
    grip_ = along->ScreenPointToLocal(p_event.position) - centre;
  } else {
    UpdateDrag(p_event);
  }
}

void Slider::OnInitializePotentialDrag(PointerEventData& p_event) { p_event.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& p_event) {
  if (!IsInteractable()) return;
  UpdateDrag(p_event);
}

void Slider::OnEndDrag(PointerEventData& p_event) {
  (void)p_event;
  if (!IsInteractable()) return;
  onEndDrag_.Invoke(value_);
}

// Without whole numbers an inverted range gives a negative step, so a forward key still heads for
// max_.
float Slider::step() const { return wholeNumbers_ ? 1.0f : (max_ - min_) * 0.1f; }

bool Slider::Steps(MoveDirection p_direction) const {
  const bool horizontalKey = p_direction == MoveDirection::Left || p_direction == MoveDirection::Right;
  return navigation().mode == Navigation::Mode::Automatic && horizontalKey == (axis() == 0);
}

Selectable* Slider::FindSelectableOnLeft() const {
  // Returning nullptr here is what makes OnMove step the value instead of moving the selection.
  return Steps(MoveDirection::Left) ? nullptr : Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
  return Steps(MoveDirection::Right) ? nullptr : Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
  return Steps(MoveDirection::Up) ? nullptr : Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
  return Steps(MoveDirection::Down) ? nullptr : Selectable::FindSelectableOnDown();
}

void Slider::OnMove(AxisEventData& p_event) {
  const MoveDirection way = p_event.moveDir;
  const bool horizontalKey = way == MoveDirection::Left || way == MoveDirection::Right;
  // An explicit neighbour therefore wins over stepping, and an explicit direction left empty steps
  // the value.
  Selectable* neighbour = way == MoveDirection::Left    ? FindSelectableOnLeft()
                          : way == MoveDirection::Right ? FindSelectableOnRight()
                          : way == MoveDirection::Up    ? FindSelectableOnUp()
                                                        : FindSelectableOnDown();
  // Along its axis with nothing to move to, the key steps the value.
  if (!isActiveAndEnabled() || !IsInteractable() || horizontalKey != (axis() == 0) || neighbour) {
    Selectable::OnMove(p_event);
    return;
  }
  // Towards the end the key points at on screen.
  const bool forward = p_event.moveDir == MoveDirection::Right || p_event.moveDir == MoveDirection::Up;
  // On a TopToBottom slider, Up is forward and the slider is reversed, so the step is subtracted:
  // 0.5 in a range of 0 to 1 becomes 0.4.
  value(value_ + (forward != reversed() ? step() : -step()));
}

}  // namespace Engine
