/*
 * Fills the table once, when the page awakes, from the console selected at that moment. That
 * console decides which games get a row, is passed on to each row, and sets which column objects
 * are active.
 */
#include "screens/TutorialPlatformCompatibilty.h"

#include "screens/ConsoleColumns.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/GamePlatformLine.h"

namespace {

// With a console picked, only the games that run on it.
bool Listed(const GamePlatform& p_game, Console p_console) {
  switch (p_console) {
    case Console::PS4:
      return p_game.PS4;
    case Console::PS5:
      return p_game.PS5;
    case Console::Switch:
      return p_game.Switch;
    case Console::XB1:
      return p_game.XB1;
    case Console::None:
    case Console::Steam:
      break;
  }
  // None and Steam end up here and filter nothing: a game with only PS4 set is listed for them and
  // for PS4, but not for Switch.
  return true;
}

void Show(const Engine::Ref<Engine::GameObject>& p_column, bool p_shown) {
  if (Engine::GameObject* column = p_column.Get()) column->SetActive(p_shown);
}

}  // namespace

void TutorialPlatformCompatibilty::Awake() {
  const Console console = ConsoleSelectionController::SelectedConsole();
  const TutorialGamePlatforms* games = gamePlatforms.Get();
  const Engine::ObjectTemplate* line = lineTemplate.Get();
  Engine::RectTransform* parent = container.Get();
  // If one of the three is missing no rows are built, yet the columns are still set below.
  if (games && line && parent) {
    for (const GamePlatform& game : games->platforms) {
      if (!Listed(game, console)) continue;
      auto* row = line->Instantiate<GamePlatformLine>(parent->transform());
      if (!row) continue;
      row->SetGamePlatform(game);
      row->SetConsole(console);
    }
  }
  SetConsole(console);
}

// Switches columns only; rows stay as Awake built them. Positions 0 to 3 must keep the order
// ColumnsShownFor fills.
void TutorialPlatformCompatibilty::SetConsole(Console p_console) {
  const ConsoleColumnsShown shown = ColumnsShownFor(p_console).value_or(ConsoleColumnsShown{});
  Show(PS4Column, shown[0]);
  Show(PS5Column, shown[1]);
  Show(SwitchColumn, shown[2]);
  Show(XB1Column, shown[3]);
}
