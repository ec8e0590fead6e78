// Wrappers that show a text or a picture only while one is set: an empty text or no sprite hides
// the element's object, so a popup without an icon closes up instead of showing an empty box.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Haldor::UI {

struct GeneriqueText {
  // The target's text; empty without a target.
  std::string Text() const;
  void Text(const std::string& p_value);

  Engine::Ref<Engine::Text> Text_Target;
};

struct GeneriqueSprite {
  // The image's sprite; none without an image.
  Engine::Sprite* Sprite() const;
  void Sprite(Engine::Sprite* p_value);

  Engine::Ref<Engine::Image> Image;
};

}  // namespace Haldor::UI
