// The console selection: a title, the five console cards in a two-column grid, the help
// button, and an information line that turns into "Connecting…" with the waiting dots while a
// stored pairing is tried.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutElement.h"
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
constexpr std::array<Card, 5> kCards{{
    {Console::PS4, "PS4Button", &Controller::SetPs4Selected},
    {Console::PS5, "PS5Button", &Controller::SetPS5Selected},
    {Console::XB1, "XB1Button", &Controller::SetXB1Selected},
    {Console::Switch, "SwitchButton", &Controller::SetSwitchSelected},
    {Console::Steam, "SteamButton", &Controller::SetSteamSelected},
}};

}  // namespace

void BuildConsoleSelectionScene(Engine::Scene& p_scene) {
  (void)p_scene;
  auto* controller = Engine::GameObject::Create("ConsoleSelectionController")->AddComponent<Controller>();

  const Ui::ScreenParts screen = Ui::Screen("ConsoleSelection");
  const Ui::TopBarParts bar = Ui::TopBar(screen, false, true);
  bar.help->onClick().AddListener({controller, &Controller::Tuto});

  Ui::Title(screen.content, "SELECT_CONSOLE_TITLE");
  Ui::Caption(screen.content, "SELECT_CONSOLE_HINT", "Hint");
  Ui::Spacer(screen.content, Theme::kTargetGap);

  // Two columns; the fifth card is centred under the others.
  const float cardWidth = (Theme::kContentWidth - Theme::kTargetGap) / 2;
  Engine::RectTransform* cards = Ui::Column("Consoles", screen.content);
  Engine::RectTransform* row = nullptr;
  for (std::size_t i = 0; i < kCards.size(); ++i) {
    if (i % 2 == 0) {
      row = Ui::Row("Row" + std::to_string(i / 2 + 1), cards);
      Ui::PreferredSize(row, Theme::kConsoleCardHeight);
    }
    Engine::Button* button = Ui::ConsoleCard(row, kCards[i].name, kCards[i].console);
    Ui::PreferredSize(button->gameObject()->GetComponent<Engine::RectTransform>(), Theme::kConsoleCardHeight,
                      cardWidth);
    // A card alone in its row keeps its width instead of taking the row's.
    button->gameObject()->GetComponent<Engine::LayoutElement>()->flexibleWidth(0);
    button->onClick().AddListener({controller, kCards[i].handler});
    AddChoiceCard(*controller, button, static_cast<int>(kCards[i].console));
  }

  Ui::Flexible(Ui::Spacer(screen.content, 0), 1);
  WireStoredPairingWait(*controller, BuildInfoLine(screen.content, "SELECT_SAME_WIFI"), cards, screen);
  controller->HelpButton = bar.help;
}

}  // namespace Scenes
