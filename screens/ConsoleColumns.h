// Which console columns of the compatibility table are shown for the selected console: the
// console's own only, and all four with none selected. For Steam a row's marks stay as they
// are and the table's header shows no column.
#pragma once

#include <array>
#include <optional>

#include "app/GlobalTypes.h"

// PS4, PS5, Switch, XB1, in that order.
using ConsoleColumnsShown = std::array<bool, 4>;

// nullopt for Steam (and any other value): leave the columns as they are.
std::optional<ConsoleColumnsShown> ColumnsShownFor(Console p_console);
