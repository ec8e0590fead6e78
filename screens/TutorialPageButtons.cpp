/*
 * Reads the carousel's page on each LateUpdate and derives the button states from it, so no
 * page-change event has to be wired.
 */
#include "screens/TutorialPageButtons.h"

void TutorialPageButtons::LateUpdate() {
  const ScrollRectAdvanced* pages = carousel.Get();
  if (!pages) return;
  const int page = pages->CurrentScreen();
  const bool first = page <= 0;
  // With a single page, page 0 is both first and last: 0 >= 1 - 1.
  const bool last = page >= pages->_screens - 1;
  if (Engine::CanvasGroup* back = previous.Get()) {
    back->alpha(first ? disabledAlpha : 1.0f);
    back->blocksRaycasts(!first);
  }
  if (Engine::GameObject* forward = next.Get(); forward && forward->activeSelf() == last) forward->SetActive(!last);
  if (Engine::GameObject* finish = done.Get(); finish && finish->activeSelf() != last) finish->SetActive(last);
}
