// The root of a UI tree drawn over the screen. Its rectangle is the screen in canvas units; a
// CanvasScaler on the same object maps the reference resolution to the window. Root canvases
// draw by sortingOrder (higher on top), canvases of equal order in scene order.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/LayoutRevision.h"

namespace Engine {

class RectTransform;

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // How ScaleWithScreenSize picks its factor: a blend of the width and height ratios, the
  // smaller one (the whole reference stays in view, the canvas grows along the other axis), or
  // the larger one (the canvas is never bigger than the reference).
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode() const { return mode_; }
  void uiScaleMode(ScaleMode p_mode) { SetLayoutValue(mode_, p_mode); }
  // Used by ConstantPixelSize.
  float scaleFactor() const { return constant_; }
  void scaleFactor(float p_factor) { SetLayoutValue(constant_, p_factor); }
  Vector2 referenceResolution() const { return reference_; }
  void referenceResolution(Vector2 p_size) { SetLayoutValue(reference_, p_size); }
  ScreenMatchMode screenMatchMode() const { return screenMatch_; }
  void screenMatchMode(ScreenMatchMode p_mode) { SetLayoutValue(screenMatch_, p_mode); }
  // 0 matches the width, 1 the height, in between a logarithmic blend of both.
  float matchWidthOrHeight() const { return match_; }
  void matchWidthOrHeight(float p_match) { SetLayoutValue(match_, p_match); }

  // Canvas units to pixels for a screen of that size; a bad reference or screen gives 1.
  float ScaleFor(Vector2 p_screen) const;

 private:
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatch_ = ScreenMatchMode::MatchWidthOrHeight;
  float constant_ = 1.0f;
  Vector2 reference_{1080, 1920};
  float match_ = 0.0f;
};

class Canvas : public Behaviour {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int p_order) { SetLayoutValue(sortingOrder_, p_order); }

  // Screen pixels (Screen::width/height of the runtime).
  Vector2 screenSize() const;
  float scaleFactor() const;
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  // Root canvases of the loaded scenes that are active and enabled, lowest sorting order first;
  // the list holds until the tree changes (copy it to walk it across a change).
  static const std::vector<Canvas*>& RootCanvasesInDrawOrder();

 private:
  friend class RectTransform;
  // Keeps a root canvas's rectangle equal to the screen in canvas units.
  void FitRoot(RectTransform& p_rect) const;

  int sortingOrder_ = 0;
  mutable Ref<CanvasScaler> scaler_;  // remembered look-ups
  mutable Ref<RectTransform> rect_;
};

}  // namespace Engine
