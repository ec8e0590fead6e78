#include "screens/TutorialConsole.h"

#include <string>

#include "screens/ConsoleSelectionController.h"

void TutorialConsole::Awake() {
  const Console console = ConsoleSelectionController::SelectedConsole();
  // A console missing from a table leaves that element as the page has it.
  if (Localization::Localize* text = loca.Get(); text && consolesLocalisation.ContainsKey(console)) {
    text->SetTerm(consolesLocalisation.Item(console));
  }
  if (Engine::Image* picture = image.Get(); picture && consolesLogo.ContainsKey(console)) {
    picture->sprite(consolesLogo.Item(console).Get());
  }
}
