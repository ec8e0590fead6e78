// A scroll view: its content moves inside the viewport by dragging, clamped or elastic at the
// ends, and glides on with inertia after a drag, slowing by the deceleration rate. Normalised
// positions run from 0 (left, bottom) to 1 (right, top).
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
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
  void LateUpdate() override;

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
};

}  // namespace Engine
