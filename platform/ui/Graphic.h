// The base of every drawn UI element: a colour, whether it takes pointer events (raycast
// target), and the tint that a selectable's transition lays over it. Subclasses add their draw
// commands in OnPopulate.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/DrawList.h"

namespace Engine {

class RectTransform;
class ITextMetrics;

// What a graphic draws with: the list, its rectangle in pixels, the colour with the groups' alpha.
struct DrawContext {
  DrawList& list;
  ITextMetrics* metrics = nullptr;  // texts draw nothing without one
  Rect pixelRect;                   // top-left origin
  float scaleFactor = 1.0f;         // canvas units to pixels
  float groupAlpha = 1.0f;
  int sourceId = 0;

  DrawCommand& Add(DrawOp p_op, const Rect& p_rect, const Color& p_color) {
    DrawCommand& command = list.commands.emplace_back();
    command.op = p_op;
    command.rect = p_rect;
    command.color = p_color;
    command.sourceId = sourceId;
    return command;
  }
};

class Graphic : public Behaviour {
 public:
  const Color& color() const { return color_; }
  virtual void color(const Color& p_color) { color_ = p_color; }
  bool raycastTarget() const { return raycastTarget_; }
  void raycastTarget(bool p_value) { raycastTarget_ = p_value; }
  // The transition's tint, multiplied with the colour when drawn (white: none).
  const Color& tint() const { return tint_; }
  void tint(const Color& p_tint) { tint_ = p_tint; }

  RectTransform* rectTransform() const;
  // True when the screen point (pixels, y up) is inside the rectangle.
  virtual bool Raycast(Vector2 p_screen) const;

  // Colour, tint and group alpha together.
  Color DrawColor(float p_groupAlpha) const;
  virtual void OnPopulate(DrawContext& p_context) const = 0;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace Engine
