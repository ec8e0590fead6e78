// Walks the UI trees of the root canvases in draw order (canvases by sorting order, then each
// tree depth first in sibling order), carrying control-group state and clip rectangles down.
// Drawing and pointer hit tests both walk the tree this way, so what is hit is what is drawn.
#pragma once

#include "platform/engine/Geometry.h"

namespace Engine {

class Canvas;
class Graphic;
class RectTransform;

struct WalkState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  float scaleFactor = 1.0f;
  float screenHeight = 0;  // pixels
  bool clipped = false;
  Rect clip;  // pixels, top-left origin, when clipped
};

// A rectangle's axis-aligned bounds in screen pixels, top-left origin.
Rect PixelRect(const RectTransform& p_rect, const WalkState& p_state);

class UiWalker {
 public:
  virtual ~UiWalker() = default;
  void Walk();

 protected:
  virtual void Visit(Graphic& p_graphic, const WalkState& p_state) = 0;
  virtual void EnterClip(const Rect& p_clip) { (void)p_clip; }
  virtual void LeaveClip() {}

 private:
  void WalkNode(RectTransform& p_node, WalkState p_state);
};

}  // namespace Engine
