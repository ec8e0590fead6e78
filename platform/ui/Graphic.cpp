/*
 * Tests whether a screen point hits a graphic, which without a RectTransform is never hit, and
 * multiplies colour, tint and group alpha into the drawn colour.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::Raycast(Vector2 p_screen) const {
  const RectTransform* rect = rectTransform();
  return rect && rect->ContainsScreenPoint(p_screen);
}

Color Graphic::DrawColor(float p_groupAlpha) const {
  Color out = color_ * tint_;
  out.a *= p_groupAlpha;
  return out;
}

}  // namespace Engine
