// A scroll bar: a handle that covers `size` of its track and sits at `value` (0..1) along it.
// Dragging the handle moves the value (keeping the grip); a press on the track beside the
// handle moves one handle's length towards the pointer; the keys along its direction step it.
// A scroll view drives it and follows it (ScrollRect::verticalScrollbar).
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class RectTransform;

class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  using ScrollEvent = EngineEvent<float>;

  RectTransform* handleRect() const { return handle_.Get(); }
  void handleRect(RectTransform* p_rect);
  Direction direction() const { return direction_; }
  void direction(Direction p_direction);
  float value() const;
  void value(float p_value) { Set(p_value, true); }
  void SetValueWithoutNotify(float p_value) { Set(p_value, false); }
  // The handle's share of the track, 0..1.
  float size() const { return size_; }
  void size(float p_size);
  // 0 or 1: any value; more: that many evenly spaced values.
  int numberOfSteps() const { return steps_; }
  void numberOfSteps(int p_steps);
  ScrollEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& p_event) override;
  void OnInitializePotentialDrag(PointerEventData& p_event) override;
  void OnBeginDrag(PointerEventData& p_event) override;
  void OnDrag(PointerEventData& p_event) override;
  void OnMove(AxisEventData& p_event) override;

 private:
  int axis() const;
  bool reversed() const;
  float Stepped(float p_value) const;
  void Set(float p_value, bool p_notify);
  void UpdateVisuals();
  RectTransform* track() const;
  // The value that puts the handle's centre at that point of the track (local units).
  float ValueAt(Vector2 p_local) const;

  Ref<RectTransform> handle_;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0;
  float size_ = 0.2f;
  int steps_ = 0;
  Vector2 grip_;  // pointer offset from the handle's centre, in the track's local space
  ScrollEvent onValueChanged_;
};

}  // namespace Engine
