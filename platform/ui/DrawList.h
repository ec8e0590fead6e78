// The flat list of draw commands that the UI layer makes from its tree every frame, in screen
// pixels with the origin at the top-left corner, in draw order. Backends only execute it; tests
// read it to see what is drawn where.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/TextMetrics.h"

namespace Engine {

class Texture;

enum class DrawOp {
  FillRect,  // rect in color
  Image,     // texture's uv part stretched over rect, tinted by color
  Text,      // one line of text; rect is its box (left, top of the line, advance width, line height)
  PushClip,  // rect intersected with the current clip until the matching PopClip
  PopClip,
  Triangles,  // vertices, three per triangle, with texture (or none) and their own colours
};

struct DrawVertex {
  Vector2 position;  // pixels, top-left origin
  Color color;
  Vector2 uv;  // 0..1, top-left origin
  friend bool operator==(const DrawVertex&, const DrawVertex&) = default;
};

struct DrawCommand {
  DrawOp op = DrawOp::FillRect;
  Rect rect;    // pixels, x/y the top-left corner
  Color color;  // with every control-group alpha applied
  const Texture* texture = nullptr;
  Rect uv{0, 0, 1, 1};  // 0..1, top-left origin
  std::string text;
  FontSpec font;
  std::vector<DrawVertex> vertices;
  int sourceId = 0;  // instance id of the element that emitted the command
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

struct DrawList {
  std::vector<DrawCommand> commands;
  int width = 0;  // the screen in pixels
  int height = 0;

  void Clear() { commands.clear(); }
  friend bool operator==(const DrawList&, const DrawList&) = default;
  // The commands one element emitted.
  std::vector<const DrawCommand*> From(int p_sourceId) const {
    std::vector<const DrawCommand*> out;
    for (const auto& command : commands) {
      if (command.sourceId == p_sourceId) out.push_back(&command);
    }
    return out;
  }
};

}  // namespace Engine
