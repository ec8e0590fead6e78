// A popup window: title, body, icon and the one button on its own object. Its state machine
// animates it open and closed from the "isOpen" parameter.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"
#include "widgets/Generique.h"

namespace Haldor::UI {

class Popup : public Engine::Behaviour {
 public:
  using ClickEvent = Engine::Button::ButtonClickedEvent;

  // "isOpen" of the state machine; closed without one.
  bool IsOpen() const;
  void IsOpen(bool p_value);

  // The click listeners of the button on this object; nullptr when there is no button.
  ClickEvent* OnClick() const;
  // Makes p_handler the button's only listener.
  void OnClick(ClickEvent::Handler p_handler);

  Engine::Ref<Engine::Animator> OpenAnimator;
  GeneriqueText Title;
  GeneriqueText Content;
  GeneriqueSprite Icon;

  static constexpr const char* kIsOpenParameter = "isOpen";
};

}  // namespace Haldor::UI
