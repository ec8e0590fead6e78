/*
 * Paints a colour over the listed texts and images once it differs from the last one painted. The
 * setter paints at once, and OnPreRender sends a value written directly into _Color through the
 * same setter.
 */
#include "widgets/ColorSetter.h"

#include "binding/variables/ValueKind.h"

namespace Haldor::UI {

namespace {
bool SameColor(const Engine::Color& p_a, const Engine::Color& p_b) {
  return !DataAssets::Variables::ValueKind<Engine::Color>::Differs(p_a, p_b);
}
}  // namespace

void ColorSetter::Color(const Engine::Color& p_color) {
  _Color = p_color;
  // Compared with the last painted colour, not the last one set, so small steps add up until they
  // are painted.
  if (SameColor(_Color, _RenderColor)) return;
  for (const auto& text : ColorTexts) {
    if (text) Paint(*text);
  }
  for (const auto& image : ColorImage) {
    if (image) Paint(*image);
  }
  _RenderColor = _Color;
}

void ColorSetter::OnPreRender() {
  if (!SameColor(_Color, _RenderColor)) Color(_Color);
}

void ColorSetter::Paint(Engine::Graphic& p_target) const {
  // With IgnoreAlpha each target keeps its own alpha and takes only the red, green and blue.
  p_target.color(IgnoreAlpha ? _Color.WithAlpha(p_target.color().a) : _Color);
}

}  // namespace Haldor::UI
