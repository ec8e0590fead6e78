/*
 * Maps console values to their names and back through one table, so the two directions cannot
 * drift apart.
 */
#include "app/ConsoleSelection.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<::Console, std::string_view>, 6> kNames{{
    {::Console::None, "None"},
    {::Console::PS4, "PS4"},
    {::Console::Switch, "Switch"},
    {::Console::XB1, "XB1"},
    {::Console::Steam, "Steam"},
    {::Console::PS5, "PS5"},
}};

}  // namespace

std::string_view ConsoleSelection::Name(::Console p_console) {
  for (const auto& [console, name] : kNames) {
    if (console == p_console) return name;
  }
  // A value outside the table also reads "None", so passing the result to FromName gives
  // Console::None.
  return "None";
}

std::optional<::Console> ConsoleSelection::FromName(std::string_view p_name) {
  for (const auto& [console, name] : kNames) {
    if (name == p_name) return console;
  }
  return std::nullopt;
}
