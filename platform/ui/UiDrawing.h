// The draw list of the whole UI for this frame, and pointer hit tests against the same tree.
#pragma once

#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/ui/DrawList.h"

namespace Engine {

class Graphic;
class ITextMetrics;

// Runs the layout, then fills p_list (emptied first) from the root canvases; texts need
// p_metrics to be measured and drawn, and so do the immediate-mode labels of this frame.
void BuildDrawList(DrawList& p_list, ITextMetrics* p_metrics);

// The graphics under a screen point (pixels, y up) that take pointer events, topmost first:
// raycast targets, not under a control group that lets rays through, inside every mask above.
std::vector<Graphic*> RaycastAll(Vector2 p_screen);

}  // namespace Engine
