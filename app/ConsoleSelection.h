// The console the user picked: None until a pick, and reset to None whenever the console
// selection screen opens. The screens write it; the link reads it (sealing on XB1). Beside it,
// the test of whether a pairing's platform fits the picked console.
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
  // True when both texts name the XB1 family ("XB1", "XboxOne", "XboxOne_guess", "") or both
  // the PS and Switch family ("PS4", "Switch", "PS5"); exact, case-sensitive.
  static bool ArePlatformCompatible(std::string_view p_platform1, std::string_view p_platform2);

 private:
  static inline ::Console selected_ = ::Console::None;
};
