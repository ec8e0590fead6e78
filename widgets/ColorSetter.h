// Paints one colour over a group of texts and images (the player colour on the in-game screen).
// A colour within the colour tolerance of the one already painted is not painted again, so a
// binding that writes the same colour every frame costs nothing.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Haldor::UI {

class ColorSetter : public Engine::Behaviour, public Engine::IPreRenderHandler {
 public:
  const Engine::Color& Color() const { return _Color; }
  void Color(const Engine::Color& p_color);

  // A camera on the same object renders next: a colour written straight into _Color (as the
  // editor does) is painted now.
  void OnPreRender() override;

  bool IgnoreAlpha = true;
  Engine::Color _Color;
  Engine::Color _RenderColor;
  std::vector<Engine::Ref<Engine::Text>> ColorTexts;
  std::vector<Engine::Ref<Engine::Image>> ColorImage;

 private:
  void Paint(Engine::Graphic& p_target) const;
};

}  // namespace Haldor::UI
