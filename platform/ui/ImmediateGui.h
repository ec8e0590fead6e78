// The immediate-mode interface: labels drawn from OnGUI with a text style at a rectangle in
// screen pixels (top-left origin), for this frame only, over every canvas.
#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

struct DrawList;
class ITextMetrics;

enum class TextClipping { Overflow, Clip };

struct GUIStyleState {
  Color textColor = Color::white();
};

struct GUIStyle {
  int fontSize = 0;  // pixels; 0 takes 14
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  TextClipping clipping = TextClipping::Overflow;
  bool wordWrap = false;
  GUIStyleState normal;
};

class GUI {
 public:
  static void Label(const Rect& p_position, std::string p_text, const GUIStyle& p_style = {});
  // Backend side: the labels of this frame, laid out and appended to the list.
  static void AppendLabels(DrawList& p_list, ITextMetrics& p_metrics);
  // Labels waiting for this frame's drawing.
  static int PendingCount();
};

}  // namespace Engine
