// The layout rectangle of a UI object, beside its Transform: anchors in the parent's rectangle
// (min, max, 0..1), a pivot (0..1 in its own rectangle), the pivot's position from the anchors'
// reference point, a size on top of the anchors' span, and a local rotation and scale.
//
// Spaces: "local" is y-up with the origin at the pivot (rect()); "canvas" is y-up in canvas units
// with the origin at the canvas's lower-left corner; "world" (GetWorldCorners) is screen pixels,
// y-up, origin at the lower-left of the screen. Rectangles are computed lazily and cached: a
// rectangle is computed again only when one of its own values or one of its ancestors changed.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/Affine2.h"
#include "platform/ui/DrivenProperties.h"

namespace Engine {

class Canvas;

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return anchorMin_; }
  void anchorMin(Vector2 p_value);
  Vector2 anchorMax() const { return anchorMax_; }
  void anchorMax(Vector2 p_value);
  Vector2 pivot() const { return pivot_; }
  void pivot(Vector2 p_value);
  Vector2 anchoredPosition() const { return {anchoredPosition_.x, anchoredPosition_.y}; }
  void anchoredPosition(Vector2 p_value);
  Vector3 anchoredPosition3D() const { return anchoredPosition_; }
  void anchoredPosition3D(Vector3 p_value);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void sizeDelta(Vector2 p_value);
  // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
  Vector2 offsetMin() const;
  void offsetMin(Vector2 p_value);
  Vector2 offsetMax() const;
  void offsetMax(Vector2 p_value);
  // Degrees about x, y, z; only z turns a rectangle on screen.
  Vector3 localEulerAngles() const { return eulerAngles_; }
  void localEulerAngles(Vector3 p_degrees);
  Vector3 localScale() const { return scale_; }
  void localScale(Vector3 p_scale);
  // The pivot's place in the parent's local space; setting it moves the anchored position.
  Vector3 localPosition() const;
  void localPosition(Vector3 p_position);

  // Keeps the anchors and sets the size along one axis.
  void SetSizeWithCurrentAnchors(Axis p_axis, float p_size);

  // The rectangle in local space: origin at the pivot.
  Rect rect() const;
  // The rectangle (unrotated, unscaled) in the parent's space, from the parent's lower-left
  // corner; for a root, from its own anchored position.
  Rect rectInParent() const;
  // Axis-aligned bounds in canvas units of the rectangle with every rotation and scale applied.
  Rect rectInCanvas() const;
  // The same bounds in screen pixels (y up): what the world corners span.
  Rect screenRect() const;
  // Lower-left, upper-left, upper-right, lower-right, in screen pixels (y up).
  std::array<Vector3, 4> GetWorldCorners() const;
  // Local space to canvas units.
  Affine2 localToCanvas() const;
  // A screen point (pixels, y up) in this rectangle's local space.
  Vector2 ScreenPointToLocal(Vector2 p_screen) const;
  bool ContainsScreenPoint(Vector2 p_screen) const;

  // The RectTransform of the parent object, when it has one.
  RectTransform* parentRect() const;
  // The root canvas above (or on) this object; nullptr when there is none.
  Canvas* rootCanvas() const;
  // Canvas units to screen pixels.
  float scaleFactor() const;

  // Sibling order (draw order: later siblings draw on top).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int p_index);
  void SetAsFirstSibling();
  void SetAsLastSibling();

  // Moves on every time the cached rectangle is computed again; drawers compare it.
  std::uint64_t revision() const;
  // Counts the computations of every rectangle, for tests and benchmarks of lazy layout.
  static std::uint64_t ComputeCount();

  // What drives this rectangle's properties (see DrivenRectTransformTracker).
  DrivenTransformProperties drivenProperties() const { return drivenProperties_; }
  const Object* drivenByObject() const { return drivenByObject_; }

  // Marks the cached rectangle stale (the canvas does it when the screen size changes).
  void SetDirty();

 private:
  friend class DrivenRectTransformTracker;
  struct Cache {
    Rect rect;  // local
    Rect inParent;
    Affine2 toCanvas;
    std::uint64_t revision = 0;
    const RectTransform* parent = nullptr;
    std::uint64_t parentRevision = 0;
  };
  const Cache& Computed() const;
  void MarkPlaced(bool p_changed);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector3 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  Vector3 eulerAngles_{};
  Vector3 scale_ = Vector3::one();
  DrivenTransformProperties drivenProperties_ = DrivenTransformProperties::None;
  const Object* drivenByObject_ = nullptr;
  mutable bool dirty_ = true;
  mutable Cache cache_;
  // Remembered look-ups (RememberedComponent.h): the parent's rectangle, and this root's canvas.
  mutable Ref<RectTransform> parentRect_;
  mutable Ref<Canvas> ownCanvas_;
  mutable Ref<Canvas> rootCanvas_;
};

}  // namespace Engine
