// The tutorial screen: a row of help pages chosen for the selected console and for the screen
// the user came from, one page-indicator dot per page, closed by its button or the back key.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "screens/TutorialsDictionary.h"

class TutosController : public Engine::Behaviour {
 public:
  // Builds the pages and their dots.
  void Awake() override;
  // The back key (in the frame it goes down) closes the screen.
  void Update() override;
  // Close button (and Skip on a first start): back where the user came from, or to the console
  // selection on a first start.
  void Close();

  // The set for the scene the user came from: the first start's (splash), the game selection's,
  // the PIN screen's, or the default one (console selection, connection screen).
  const TutorialsDictionary& PagesFor(const std::optional<std::string>& p_previousScene) const;

  TutorialsDictionary tutorialsPages;
  // A few pages only: the rest stays a tap on a help button away.
  TutorialsDictionary tutorialsPagesFirstStart;
  TutorialsDictionary tutorialsPagesFromGameSelection;
  TutorialsDictionary tutorialsPagesFromPin;
  Engine::Ref<Engine::ScrollRect> scrollRect;
  Engine::Ref<Engine::ObjectTemplate> dotTemplate;
  Engine::Ref<Engine::RectTransform> tutorialsContainer;
  Engine::Ref<Engine::RectTransform> dotsContainer;
  // Shown on a first start only, beside the close cross, and closes the same way.
  Engine::Ref<Engine::GameObject> skipButton;

 private:
  // The chosen set's list for the console; a console the set lacks gives an error line and the
  // default set's list (or None's) instead, so the screen still shows help and can be closed.
  const TutorialList* ListFor(Console p_console) const;
};
