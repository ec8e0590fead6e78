// The tutorial screen's bottom buttons follow the page shown: "previous" is dimmed and takes no
// press on the first page, and on the last one "next" gives way to "done", which closes the
// screen.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "widgets/ScrollRectAdvanced.h"

class TutorialPageButtons : public Engine::Behaviour {
 public:
  void LateUpdate() override;

  Engine::Ref<ScrollRectAdvanced> carousel;
  // The control group of the previous button.
  Engine::Ref<Engine::CanvasGroup> previous;
  Engine::Ref<Engine::GameObject> next;
  Engine::Ref<Engine::GameObject> done;
  // The previous button's opacity while there is no page before.
  float disabledAlpha = 0.4f;
};
