// The storage of the console the user picked, at the bottom layer so that the link (sealing on
// XB1) and the platform-dependent pictures read it without knowing the screens. The console
// selection screen owns the value: ConsoleSelectionController::SelectedConsole reads and writes
// it here, and resets it to None whenever that screen is created.
#pragma once

#include <optional>
#include <string_view>

#include "app/GlobalTypes.h"

class ConsoleSelection {
 public:
  static ::Console SelectedConsole() { return selected_; }
  static void SelectedConsole(::Console p_console) { selected_ = p_console; }

  // The enumeration name: "None", "PS4", "Switch", "XB1", "Steam" or "PS5".
  static std::string_view Name(::Console p_console);
  // The console of an enumeration name, exact and case-sensitive.
  static std::optional<::Console> FromName(std::string_view p_name);

 private:
  static inline ::Console selected_ = ::Console::None;
};
