// A value between a minimum and a maximum set by dragging along the slider's rectangle: the fill
// rectangle grows from the start to the value and the handle sits at it. Pressing outside the
// handle jumps to the pointer; pressing on the handle keeps the grip offset. Listeners hear every
// change of value, and once when a drag ends (with the value it ended at).
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class RectTransform;

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  using SliderEvent = EngineEvent<float>;

  float minValue() const { return min_; }
  void minValue(float p_value);
  float maxValue() const { return max_; }
  void maxValue(float p_value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void wholeNumbers(bool p_value);
  Direction direction() const { return direction_; }
  void direction(Direction p_direction);
  float value() const { return value_; }
  void value(float p_value) { Set(p_value, true); }
  void SetValueWithoutNotify(float p_value) { Set(p_value, false); }
  float normalizedValue() const;
  void normalizedValue(float p_value);
  RectTransform* fillRect() const { return fill_.Get(); }
  void fillRect(RectTransform* p_rect);
  RectTransform* handleRect() const { return handle_.Get(); }
  void handleRect(RectTransform* p_rect);
  SliderEvent& onValueChanged() { return onValueChanged_; }
  SliderEvent& onEndDrag() { return onEndDrag_; }

  void OnPointerDown(PointerEventData& p_event) override;
  void OnInitializePotentialDrag(PointerEventData& p_event) override;
  void OnDrag(PointerEventData& p_event) override;
  void OnEndDrag(PointerEventData& p_event) override;
  // A key along its axis steps the value (a tenth of the range, or 1 with whole numbers) when
  // there is nothing that way to move the selection to (always so with automatic navigation);
  // the other keys move the selection on.
  void OnMove(AxisEventData& p_event) override;
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;

 private:
  float step() const;
  // True when automatic navigation leaves that key to the value (it runs along the axis).
  bool Steps(MoveDirection p_direction) const;
  int axis() const;
  bool reversed() const;
  float Clamp(float p_value) const;
  void Set(float p_value, bool p_notify);
  void Refresh();
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& p_event);
  // The rectangle the value runs along: the handle's parent, else the fill's, else this one.
  RectTransform* track() const;

  float min_ = 0;
  float max_ = 1;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0;
  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
  Vector2 grip_;  // pointer offset from the handle's centre, in the track's local space
  SliderEvent onValueChanged_;
  SliderEvent onEndDrag_;
};

}  // namespace Engine
