// The console selection: a title, the five console cards in a two-column grid, the help
// button, and an information line that turns into "Connecting…" with the waiting dots while a
// stored pairing is tried.
#include "platform/engine/GameObject.h"
#include "scenes/AppScenes.h"
#include "scenes/SelectionParts.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "screens/ConsoleSelectionController.h"

namespace Scenes {

namespace {

using Controller = ConsoleSelectionController;

struct Card {
  Console console;
  const char* name;
  void (Controller::*handler)();
};

// The order of the house style: PS4, PS5, Xbox One, Switch, Steam.
constexpr Card kCards[] = {
    {Console::PS4, "PS4Button", &Controller::SetPs4Selected},
    {Console::PS5, "PS5Button", &Controller::SetPS5Selected},
    {Console::XB1, "XB1Button", &Controller::SetXB1Selected},
    {Console::Switch, "SwitchButton", &Controller::SetSwitchSelected},
    {Console::Steam, "SteamButton", &Controller::SetSteamSelected},
};

}  // namespace

void BuildConsoleSelectionScene(Engine::Scene& p_scene) {
  (void)p_scene;
  auto* controller = Engine::GameObject::Create("ConsoleSelectionController")->AddComponent<Controller>();

  const Ui::ScreenParts screen = Ui::Screen("ConsoleSelection");
  const Ui::TopBarParts bar = Ui::TopBar(screen, false, true);
  bar.help->onClick().AddListener({controller, &Controller::Tuto});

  Ui::Title(screen.content, "CONSOLE_SELECTION_TITLE");
  Ui::Caption(screen.content, "SELECT_CONSOLE_HINT", "Hint");
  Ui::Spacer(screen.content, Theme::kTargetGap);

  const float cardWidth = (Theme::kContentWidth - Theme::kTargetGap) / 2;
  Engine::RectTransform* grid = Ui::Grid("Consoles", screen.content, {cardWidth, kConsoleCardHeight}, 2);
  Ui::PreferredSize(grid, 3 * kConsoleCardHeight + 2 * Theme::kTargetGap);
  for (const Card& card : kCards) {
    Ui::ConsoleCard(grid, card.name, card.console)->onClick().AddListener({controller, card.handler});
  }

  Ui::Flexible(Ui::Spacer(screen.content, 0), 1);
  const InfoLine info = BuildInfoLine(screen.content, "SELECT_SAME_WIFI");
  controller->InfoText = info.text;
  controller->ConnectingTerm = "SELECT_CONNECTING";
  controller->ConnectingIndicator = info.spinner;
}

}  // namespace Scenes
