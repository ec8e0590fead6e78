/*
 * Both setters write the value first, then switch the target's object on or off to match; without
 * a target, reads give an empty result and writes do nothing.
 */
#include "widgets/Generique.h"

#include "platform/engine/GameObject.h"

namespace Haldor::UI {

std::string GeneriqueText::Text() const { return Text_Target ? Text_Target->text() : std::string(); }

void GeneriqueText::Text(const std::string& p_value) {
  if (!Text_Target) return;
  Text_Target->text(p_value);
  Text_Target->gameObject()->SetActive(!p_value.empty());
}

Engine::Sprite* GeneriqueSprite::Sprite() const { return Image ? Image->sprite() : nullptr; }

void GeneriqueSprite::Sprite(Engine::Sprite* p_value) {
  if (!Image) return;
  Image->sprite(p_value);
  Image->gameObject()->SetActive(p_value != nullptr);
}

}  // namespace Haldor::UI
