// A scroll view: its content moves inside the viewport by dragging, clamped or elastic at the
// ends, and glides on with inertia after a drag, slowing by the deceleration rate. Normalised
// positions run from 0 (left, bottom) to 1 (right, top). The wheel moves the content by
// scrollSensitivity units a notch (clamped at the ends when clamped). Its scroll bars show
// how much of the content is in view and where, and moving one scrolls the content.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  // AutoHide shows a bar only while the content is larger than the view along it; the third
  // one hides it the same way (the viewport is not widened).
  enum class ScrollbarVisibility { Permanent, AutoHide, AutoHideAndExpandViewport };
  using ScrollRectEvent = EngineEvent<Vector2>;

  RectTransform* content() const { return content_.Get(); }
  void content(RectTransform* p_content) { content_ = p_content; }
  // Its own rectangle when none is set.
  RectTransform* viewport() const;
  void viewport(RectTransform* p_viewport) { viewport_ = p_viewport; }
  bool horizontal() const { return horizontal_; }
  void horizontal(bool p_value) { horizontal_ = p_value; }
  bool vertical() const { return vertical_; }
  void vertical(bool p_value) { vertical_ = p_value; }
  MovementType movementType() const { return movement_; }
  void movementType(MovementType p_type) { movement_ = p_type; }
  float elasticity() const { return elasticity_; }
  void elasticity(float p_seconds) { elasticity_ = p_seconds; }
  bool inertia() const { return inertia_; }
  void inertia(bool p_value) { inertia_ = p_value; }
  // The share of velocity kept after one second.
  float decelerationRate() const { return deceleration_; }
  void decelerationRate(float p_rate) { deceleration_ = p_rate; }
  // Canvas units per second.
  Vector2 velocity() const { return velocity_; }
  void velocity(Vector2 p_velocity) { velocity_ = p_velocity; }
  ScrollRectEvent& onValueChanged() { return onValueChanged_; }
  // Canvas units the content moves for one wheel notch.
  float scrollSensitivity() const { return scrollSensitivity_; }
  void scrollSensitivity(float p_units) { scrollSensitivity_ = p_units; }

  Scrollbar* horizontalScrollbar() const { return bars_[0].Get(); }
  void horizontalScrollbar(Scrollbar* p_bar) { SetScrollbar(0, p_bar); }
  Scrollbar* verticalScrollbar() const { return bars_[1].Get(); }
  void verticalScrollbar(Scrollbar* p_bar) { SetScrollbar(1, p_bar); }
  ScrollbarVisibility horizontalScrollbarVisibility() const { return visibility_[0]; }
  void horizontalScrollbarVisibility(ScrollbarVisibility p_mode) { visibility_[0] = p_mode; }
  ScrollbarVisibility verticalScrollbarVisibility() const { return visibility_[1]; }
  void verticalScrollbarVisibility(ScrollbarVisibility p_mode) { visibility_[1] = p_mode; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void normalizedPosition(Vector2 p_value);
  float horizontalNormalizedPosition() const;
  void horizontalNormalizedPosition(float p_value) { SetNormalizedPosition(p_value, 0); }
  float verticalNormalizedPosition() const;
  void verticalNormalizedPosition(float p_value) { SetNormalizedPosition(p_value, 1); }
  void StopMovement() { velocity_ = {}; }

  void OnInitializePotentialDrag(PointerEventData& p_event) override;
  void OnBeginDrag(PointerEventData& p_event) override;
  void OnDrag(PointerEventData& p_event) override;
  void OnEndDrag(PointerEventData& p_event) override;
  void OnScroll(PointerEventData& p_event) override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  // The viewport's rectangle and the content's, in the viewport's local space.
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // How far the content, moved by p_delta, would have to move back to be within the view.
  Vector2 CalculateOffset(Vector2 p_delta) const;
  void SetContentAnchoredPosition(Vector2 p_position);
  void SetNormalizedPosition(float p_value, int p_axis);
  float NormalizedOn(int p_axis) const;
  void SetScrollbar(int p_axis, Scrollbar* p_bar);
  void OnHorizontalBar(float p_value) { SetNormalizedPosition(p_value, 0); }
  void OnVerticalBar(float p_value) { SetNormalizedPosition(p_value, 1); }
  // The bars' sizes, values and visibility from the content's place.
  void UpdateScrollbars();

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
  ScrollRectEvent onValueChanged_;
  float scrollSensitivity_ = 1.0f;
  Ref<Scrollbar> bars_[2];
  ScrollbarVisibility visibility_[2] = {ScrollbarVisibility::Permanent, ScrollbarVisibility::Permanent};
};

}  // namespace Engine
