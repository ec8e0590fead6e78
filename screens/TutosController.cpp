/*
 * Fills the tutorial screen once, in Awake, and leaves it through Close. Awake asks ListFor for a
 * list; ListFor takes the set that PagesFor picks by the previous scene, looks up the selected
 * console and falls back to the default set. Selected console and previous scene are static state
 * of two other controllers, read again on closing, so both must be set before this scene wakes.
 */
#include "screens/TutosController.h"

#include <string>

#include "app/ScenesController.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "screens/ConsoleSelectionController.h"

namespace {

// Turns a failed lookup into null. The local reference ends on return, so the list must be kept
// alive elsewhere, as by the scene's set.
const TutorialList* Entry(const TutorialsDictionary& p_set, Console p_console) {
  Engine::Ref<TutorialList> list;
  return p_set.TryGetValue(p_console, list) ? list.Get() : nullptr;
}

}  // namespace

// An empty previous scene equals none of the names and so gets the default set.
const TutorialsDictionary& TutosController::PagesFor(const std::optional<std::string>& p_previousScene) const {
  if (p_previousScene == ScenesController::SplashScene) return tutorialsPagesFirstStart;
  if (p_previousScene == ScenesController::GameSelectionScene) return tutorialsPagesFromGameSelection;
  if (p_previousScene == ScenesController::PinScene) return tutorialsPagesFromPin;
  return tutorialsPages;
}

// May still return null, when even the None entry is absent; Awake then builds no pages and
// switches scrolling off.
const TutorialList* TutosController::ListFor(Console p_console) const {
  const auto& previous = ScenesController::PreviousScene();
  if (const TutorialList* list = Entry(PagesFor(previous), p_console)) return list;
  Engine::Log::Error("TutosController.Awake: no tutorial pages for " +
                     std::string(ConsoleSelectionController::Name(p_console)) + " from " +
                     previous.value_or("no scene"));
  if (const TutorialList* list = Entry(tutorialsPages, p_console)) return list;
  return Entry(tutorialsPages, Console::None);
}

void TutosController::Awake() {
  const TutorialList* list = ListFor(ConsoleSelectionController::SelectedConsole());
  const std::size_t count = list ? list->pages.size() : 0;
  if (list) {
    Engine::RectTransform* pages = tutorialsContainer.Get();
    Engine::RectTransform* dots = dotsContainer.Get();
    const Engine::ObjectTemplate* dot = dotTemplate.Get();
    for (const auto& entry : list->pages) {
      const Engine::ObjectTemplate* page = entry.Get();
      if (!page || page->IsEmpty() || !pages) continue;
      page->Instantiate(pages->transform());
      // A lone page gets no dot, just as it gets no scrolling below.
      if (count > 1 && dot && dots) dot->Instantiate(dots->transform());
    }
  }
  if (Engine::ScrollRect* scroll = scrollRect.Get()) scroll->enabled(count > 1);
  if (Engine::GameObject* skip = skipButton.Get()) {
    skip->SetActive(ScenesController::PreviousScene() == ScenesController::SplashScene);
  }
}

void TutosController::Update() {
  if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) Close();
}

void TutosController::Close() {
  // On a first start no console is chosen yet, and going back would show the splash again.
  if (ConsoleSelectionController::SelectedConsole() != Console::None) {
    ScenesController::LoadScene(ScenesController::PreviousScene());
  } else {
    ScenesController::LoadScene(ScenesController::ConsoleSelectionScene);
  }
}
