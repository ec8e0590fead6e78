// A selectable that calls its listeners when clicked, or submitted by key while selected, while
// interactable.
#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  using ButtonClickedEvent = EngineEvent<>;

  ButtonClickedEvent& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& p_event) override;
  void OnSubmit(BaseEventData& p_event) override;

 private:
  ButtonClickedEvent onClick_;
};

}  // namespace Engine
