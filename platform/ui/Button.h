// A selectable that calls its listeners when clicked while interactable.
#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  using ButtonClickedEvent = EngineEvent<>;

  ButtonClickedEvent& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& p_event) override;

 private:
  ButtonClickedEvent onClick_;
};

}  // namespace Engine
