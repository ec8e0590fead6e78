#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Axis.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

// How far an elastic edge gives when pulled p_overStretching past the end of a view p_viewSize.
float RubberDelta(float p_overStretching, float p_viewSize) {
  // Guards the division by the view size below.
  if (p_viewSize <= 0) return 0;
  const float sign = p_overStretching < 0 ? -1.0f : 1.0f;
  // Grows ever more slowly and stays below the view size: 100 past the end of a view of 200 gives
  // (1 - 1 / 1.275) * 200, about 43.
  return (1 - 1 / (std::fabs(p_overStretching) * 0.55f / p_viewSize + 1)) * p_viewSize * sign;
}

// A critically damped step towards p_target (the common smooth-damp formulation).
float SmoothDamp(float p_current, float p_target, float& p_velocity, float p_smoothTime, float p_deltaTime) {
  const float smooth = std::max(0.0001f, p_smoothTime);
  const float omega = 2 / smooth;
  const float x = omega * p_deltaTime;
  // A polynomial approximation of exp(-x), which keeps the step stable for long frames.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p_current - p_target;
  const float temp = (p_velocity + omega * change) * p_deltaTime;
  p_velocity = (p_velocity - omega * temp) * decay;
  float out = p_target + (change + temp) * decay;
  // True when the step reached or passed the target; it then lands exactly there, and the velocity
  // becomes 0 because out now equals p_target.
  if ((p_target - p_current > 0) == (out > p_target)) {
    out = p_target;
    p_velocity = p_deltaTime > 0 ? (out - p_target) / p_deltaTime : 0;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
  RectTransform* set = viewport_.Get();
  return set ? set : GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const RectTransform* view = viewport();
  if (!view) return {};
  const Rect rect = view->rect();
  return {{rect.xMin(), rect.yMin()}, {rect.xMax(), rect.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  const RectTransform* view = viewport();
  const RectTransform* moved = content_.Get();
  if (!view || !moved) return {};
  // Read from right to left: content to canvas, then canvas to viewport.
  const Affine2 toView = view->localToCanvas().Inverse() * moved->localToCanvas();
  const Rect rect = moved->rect();
  // Starts inside out so that the first corner replaces both ends.
  Bounds bounds{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  // All four corners are needed, because a rotated content can have its extremes at any of them.
  for (const Vector2 corner : {Vector2{rect.xMin(), rect.yMin()}, Vector2{rect.xMin(), rect.yMax()},
                               Vector2{rect.xMax(), rect.yMax()}, Vector2{rect.xMax(), rect.yMin()}}) {
    const Vector2 at = toView.Apply(corner);
    bounds.min = {std::min(bounds.min.x, at.x), std::min(bounds.min.y, at.y)};
    bounds.max = {std::max(bounds.max.x, at.x), std::max(bounds.max.y, at.y)};
  }
  // Content smaller than the view counts as the view's size, placed by the content's pivot.
  const Bounds view_ = ViewBounds();
  // With a view of 200, content of 120 and pivot 1, the excess of 80 all goes below the minimum,
  // so the upper edge keeps its place.
  const Vector2 pivot = moved->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = On(view_.size(), axis) - On(bounds.size(), axis);
    if (excess > 0) {
      On(bounds.min, axis) -= excess * On(pivot, axis);
      On(bounds.max, axis) += excess * (1 - On(pivot, axis));
    }
  }
  return bounds;
}

Vector2 ScrollRect::CalculateOffset(Vector2 p_delta) const {
  Vector2 offset;
  if (movement_ == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  Bounds bounds = ContentBounds();
  const bool moves[2] = {horizontal_, vertical_};
  for (int axis = 0; axis < 2; ++axis) {
    if (!moves[axis]) continue;
    On(bounds.min, axis) += On(p_delta, axis);
    On(bounds.max, axis) += On(p_delta, axis);
    // A positive maxOffset is a gap at the right or top, a negative minOffset one at the left or
    // bottom. ContentBounds is at least as large as the view, so apart from rounding only one end
    // can be open. View 0..200 and content 0..500 moved by 30 give minOffset = -30, the way back.
    const float maxOffset = On(view.max, axis) - On(bounds.max, axis);
    const float minOffset = On(view.min, axis) - On(bounds.min, axis);
    if (axis == 0) {
      if (minOffset < -0.001f) {
        offset.x = minOffset;
      } else if (maxOffset > 0.001f) {
        offset.x = maxOffset;
      }
    } else {
      if (maxOffset > 0.001f) {
        offset.y = maxOffset;
      } else if (minOffset < -0.001f) {
        offset.y = minOffset;
      }
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p_position) {
  RectTransform* moved = content_.Get();
  if (!moved) return;
  const Vector2 now = moved->anchoredPosition();
  // An axis that may not scroll keeps its present position, whatever the caller computed.
  if (!horizontal_) p_position.x = now.x;
  if (!vertical_) p_position.y = now.y;
  moved->anchoredPosition(p_position);
}

float ScrollRect::NormalizedOn(int p_axis) const {
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds();
  const float hidden = On(bounds.size(), p_axis) - On(view.size(), p_axis);
  // With nothing hidden the division would blow up, so the answer is just one end or the other.
  if (std::fabs(hidden) < 1e-3f) return On(view.min, p_axis) > On(bounds.min, p_axis) ? 1.0f : 0.0f;
  // View minimum 0 and size 200, content minimum -150 and size 500: 150 of 300 hidden units lie
  // before the view, so 0.5.
  return (On(view.min, p_axis) - On(bounds.min, p_axis)) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOn(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOn(1); }

void ScrollRect::normalizedPosition(Vector2 p_value) {
  // Each call reads the bounds afresh, so the second works from the content as the first left it.
  SetNormalizedPosition(p_value.x, 0);
  SetNormalizedPosition(p_value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float p_value, int p_axis) {
  RectTransform* moved = content_.Get();
  if (!moved) return;
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds();
  const float hidden = On(bounds.size(), p_axis) - On(view.size(), p_axis);
  // The inverse of NormalizedOn: value 0.5 with 300 hidden units puts the content's minimum 150
  // before the view's.
  const float wantedMin = On(view.min, p_axis) - p_value * hidden;
  Vector3 local = moved->localPosition();
  float& along = p_axis == 0 ? local.x : local.y;
  const float next = along + wantedMin - On(bounds.min, p_axis);
  // Tiny differences are ignored and leave the velocity alone; a real move clears it, so that
  // inertia does not carry the content off the position just set.
  if (std::fabs(along - next) > 0.01f) {
    along = next;
    moved->localPosition(local);
    On(velocity_, p_axis) = 0;
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& p_event) {
  (void)p_event;
  // Stops a running glide before any drag has begun.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& p_event) {
  const RectTransform* view = viewport();
  if (!view || !content_) return;
  pointerStart_ = view->ScreenPointToLocal(p_event.position);
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& p_event) {
  const RectTransform* view = viewport();
  RectTransform* moved = content_.Get();
  if (!dragging_ || !view || !moved) return;
  // Measured from the start of the drag, not from the last event, so errors do not add up.
  const Vector2 delta = view->ScreenPointToLocal(p_event.position) - pointerStart_;
  Vector2 position = contentStart_ + delta;
  // Past an end: clamped stops there, elastic gives less and less.
  const Vector2 offset = CalculateOffset(position - moved->anchoredPosition());
  position += offset;
  // The offset has put the content back at the edge; this lets part of the pull through again.
  // Pulled 100 past the end of a view of 200, it shows about 43 past it.
  if (movement_ == MovementType::Elastic) {
    const Vector2 viewSize = ViewBounds().size();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewSize.y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& p_event) {
  (void)p_event;
  // The velocity is kept, for LateUpdate to glide on with.
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* moved = content_.Get();
  if (!moved) return;
  const float dt = Time::unscaledDeltaTime();
  // With no movement added, this is how far the content is past an end right now.
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = moved->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // Past an elastic end the spring takes over from inertia on that axis, starting from the
      // current velocity.
      if (movement_ == MovementType::Elastic && On(offset, axis) != 0) {
        float speed = On(velocity_, axis);
        const float from = On(position, axis);
        On(position, axis) = SmoothDamp(from, from + On(offset, axis), speed, elasticity_, dt);
        // Speeds under one unit per second are cut to zero, so the motion comes to rest.
        if (std::fabs(speed) < 1) speed = 0;
        On(velocity_, axis) = speed;
      } else if (inertia_) {
        // The power of dt makes the slowing independent of frame rate: at rate 0.135 a speed of
        // 1000 is 135 after one second.
        On(velocity_, axis) *= std::pow(deceleration_, dt);
        if (std::fabs(On(velocity_, axis)) < 1) On(velocity_, axis) = 0;
        On(position, axis) += On(velocity_, axis) * dt;
      } else {
        On(velocity_, axis) = 0;
      }
    }
    if (movement_ == MovementType::Clamped) {
      const Vector2 back = CalculateOffset(position - moved->anchoredPosition());
      position += back;
      // Stopped at an end: no speed left along that axis.
      if (back.x != 0) velocity_.x = 0;
      if (back.y != 0) velocity_.y = 0;
    }
    SetContentAnchoredPosition(position);
  }
  const Vector2 now = moved->anchoredPosition();
  // Needs an earlier position to measure from, and must run before previousPosition_ is updated
  // below, or the difference would be zero.
  if (dragging_ && inertia_ && dt > 0 && hasPrevious_) {
    const Vector2 measured = (now - previousPosition_) / dt;
    // Smooths out jumps between frames: at dt = 0.02 the new measurement weighs 0.2, from 0.1
    // seconds on it replaces the old velocity.
    velocity_ = Vector2::Lerp(velocity_, measured, std::min(dt * 10, 1.0f));
  }
  // Every frame: the content may also have grown or shrunk without moving.
  if (bars_[0] || bars_[1]) UpdateScrollbars();
  if (!hasPrevious_ || now != previousPosition_) {
    // The first frame only records the position. Since now was read before the listeners run,
    // content that a listener moves counts as changed again in the next frame.
    if (hasPrevious_) onValueChanged_.Invoke(normalizedPosition());
    previousPosition_ = now;
    hasPrevious_ = true;
  }
}

}  // namespace Engine
