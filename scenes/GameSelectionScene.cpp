// The game selection (PS4, Switch): the console's picture and name, two large choices - the
// newer generation (paired by PIN) and the older one with what it means for the user - exit and
// help, and the information line. The older choice opens what such a game needs instead.
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "scenes/AppScenes.h"
#include "scenes/SelectionParts.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/GameSelectionController.h"
#include "screens/TutorialNewApp.h"
#include "widgets/ButtonController.h"

namespace Scenes {

namespace {

using Controller = GameSelectionController;

// A large pressable card: the choice in bold over a line that says what it means.
Engine::Button* Choice(Engine::RectTransform* p_parent, const char* p_name, const char* p_term, const char* p_hint,
                       const Engine::Color& p_face) {
  Engine::RectTransform* card = Ui::Card(p_parent, p_name, p_face);
  card->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->childAlignment(Engine::TextAnchor::MiddleCenter);
  // At least this high; a long language's hint makes it taller.
  card->gameObject()->AddComponent<Engine::LayoutElement>()->minHeight(Theme::kChoiceHeight);
  Ui::TermText(card, "Label", p_term, Theme::kHeadingText);
  // White: the newer choice's face is the accent for text, where the secondary grey does not read.
  Ui::TermText(card, "Hint", p_hint, Theme::kCaptionText.Coloured(Theme::kText));
  return Ui::Pressable(card, card->gameObject()->GetComponent<Engine::Image>());
}

// What a game of 2020 and before needs: the older app its own menu names, from the phone's store
// (the store button only where the phone has one); OK closes it.
Engine::GameObject* OlderGamesPopup(Engine::RectTransform* p_root) {
  Ui::PopupParts popup =
      Ui::Popup(p_root, "OlderGamesPopup", Theme::kIconHelp, "GAME_OLDER_TITLE", "GAME_OLDER_BODY", "ERROR_OK");
  popup.icon->color(Theme::kAccent2);
  const Engine::RuntimePlatform platform = Engine::Application::platform();
  if (platform == Engine::RuntimePlatform::Android || platform == Engine::RuntimePlatform::IPhonePlayer) {
    auto* store = popup.card->gameObject()->AddComponent<TutorialNewApp>();
    Engine::Button* button = Ui::SecondaryButton(popup.card, "StoreButton", "TUTO_NEWAPP_BUTTON");
    button->onClick().AddListener([store = Engine::Ref<TutorialNewApp>(store)] {
      if (TutorialNewApp* target = store.Get()) target->GoToStore();
    });
  }
  Engine::GameObject* root = popup.root;
  popup.ok->onClick().AddListener([window = Engine::Ref<Engine::GameObject>(root)] {
    if (Engine::GameObject* shown = window.Get()) shown->SetActive(false);
  });
  root->SetActive(false);
  return root;
}

}  // namespace

void BuildGameSelectionScene(Engine::Scene& p_scene) {
  (void)p_scene;
  auto* controller = Engine::GameObject::Create("GameSelectionController")->AddComponent<Controller>();
  const Console selected = ConsoleSelectionController::SelectedConsole();

  const Ui::ScreenParts screen = Ui::Screen("GameSelection");
  const Ui::TopBarParts bar = ExitAndHelp(screen, {controller, &Controller::Exit}, {controller, &Controller::Tuto});
  auto* exit = bar.back->gameObject()->AddComponent<ButtonController>();
  exit->button = bar.back;
  exit->image = bar.back->gameObject()->GetComponent<Engine::Image>();
  controller->exitButton = exit;

  controller->console = Ui::ConsoleBadge(screen.content, "Console", selected).picture;
  FillConsoleSprites(controller->spritesByConsole);
  Ui::Title(screen.content, "SELECT_GAME_TITLE");
  Ui::Spacer(screen.content, Theme::kTargetGap);

  const auto newer = static_cast<int>(Controller::GameGroup::QX2021Newer);
  const auto older = static_cast<int>(Controller::GameGroup::QX2020Older);
  Engine::RectTransform* choices = Ui::Column("Choices", screen.content);
  Engine::Button* newerCard =
      Choice(choices, "NewerButton", "GAME_2021_AND_LATER", "SELECT_GAME_NEWER_HINT", Theme::kAccentForText);
  newerCard->onClick().AddListener([controller] { controller->SelectGame(newer); });
  AddChoiceCard(*controller, newerCard, newer);
  Engine::Button* olderCard =
      Choice(choices, "OlderButton", "GAME_2020_AND_BEFORE", "SELECT_GAME_OLDER_HINT", Theme::kSurface);
  olderCard->onClick().AddListener([controller] { controller->SelectGame(older); });
  AddChoiceCard(*controller, olderCard, older);

  Ui::Flexible(Ui::Spacer(screen.content, 0), 1);
  WireStoredPairingWait(*controller, BuildInfoLine(screen.content, "SELECT_SAME_WIFI"), choices, screen, bar.back);
  controller->HelpButton = bar.help;
  controller->olderGamesPopup = OlderGamesPopup(screen.root);
}

}  // namespace Scenes
