/*
 * Picks four show flags for a console in a switch that names every console and has no default;
 * callers test the optional before indexing it, as GamePlatformLine::SetConsole does.
 */
#include "screens/ConsoleColumns.h"

std::optional<ConsoleColumnsShown> ColumnsShownFor(Console p_console) {
  switch (p_console) {
    case Console::None:
      return ConsoleColumnsShown{true, true, true, true};
    case Console::PS4:
      return ConsoleColumnsShown{true, false, false, false};
    case Console::PS5:
      return ConsoleColumnsShown{false, true, false, false};
    case Console::Switch:
      return ConsoleColumnsShown{false, false, true, false};
    case Console::XB1:
      return ConsoleColumnsShown{false, false, false, true};
    case Console::Steam:
      break;
  }
  return std::nullopt;
}
