// The last frame drawn, to find what the next one changes: the commands that differ (and the
// textures whose pixels moved on) give the pixels to draw again; none means the picture on
// screen is already the new frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/ui/DrawList.h"

namespace Engine {

class FrameMemory {
 public:
  // The pixels of p_bounds that p_list changes against the frame remembered, in p_damage (empty
  // when none). False when any may have changed: nothing remembered, another background or
  // screen size, or a clip that moved.
  bool Damage(const DrawList& p_list, const Color& p_background, const Rect& p_bounds, Rect& p_damage) const;
  void Remember(const DrawList& p_list, const Color& p_background);
  // The next frame is drawn whole (the screen was uncovered, resized, or drawn by others).
  void Forget() { hasLast_ = false; }

 private:
  DrawList last_;
  Color lastBackground_;
  std::vector<std::uint64_t> lastVersions_;  // of the textures of last_, in command order
  bool hasLast_ = false;
};

}  // namespace Engine
