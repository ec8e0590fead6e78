// The properties of a layout rectangle that a component drives (a layout group, an animated
// value), as the flag numbers scenes store; and the tracker through which a driver claims them
// and lets them go.
#pragma once

#include <vector>

#include "platform/engine/Object.h"

namespace Engine {

class RectTransform;

enum class DrivenTransformProperties : int {
  None = 0,
  Object = 1,
  AnchoredPositionX = 2,
  AnchoredPositionY = 4,
  AnchoredPositionZ = 8,
  Rotation = 16,
  ScaleX = 32,
  ScaleY = 64,
  ScaleZ = 128,
  AnchorMinX = 256,
  AnchorMinY = 512,
  AnchorMaxX = 1024,
  AnchorMaxY = 2048,
  SizeDeltaX = 4096,
  SizeDeltaY = 8192,
  PivotX = 16384,
  PivotY = 32768,
  AnchoredPosition = 6,
  AnchoredPosition3D = 14,
  Scale = 224,
  AnchorMin = 768,
  AnchorMax = 3072,
  Anchors = 3840,
  SizeDelta = 12288,
  Pivot = 49152,
};

constexpr DrivenTransformProperties operator|(DrivenTransformProperties p_a, DrivenTransformProperties p_b) {
  return static_cast<DrivenTransformProperties>(static_cast<int>(p_a) | static_cast<int>(p_b));
}
constexpr bool HasAny(DrivenTransformProperties p_set, DrivenTransformProperties p_flags) {
  return (static_cast<int>(p_set) & static_cast<int>(p_flags)) != 0;
}

class DrivenRectTransformTracker {
 public:
  DrivenRectTransformTracker() = default;
  DrivenRectTransformTracker(const DrivenRectTransformTracker&) = delete;
  DrivenRectTransformTracker& operator=(const DrivenRectTransformTracker&) = delete;
  ~DrivenRectTransformTracker() { Clear(); }

  // Marks the properties of p_rect as driven by p_driver.
  void Add(const Object* p_driver, RectTransform* p_rect, DrivenTransformProperties p_properties);
  // Lets go of everything this tracker claimed.
  void Clear();

 private:
  struct Claim {
    Ref<RectTransform> rect;
    DrivenTransformProperties properties{};
  };
  std::vector<Claim> claims_;
};

}  // namespace Engine
