// The console the user picked: None until a pick, and reset to None whenever the console
// selection screen opens. The screens write it; the link reads it (sealing on XB1).
#pragma once

#include "app/GlobalTypes.h"

class ConsoleSelection {
 public:
  static ::Console SelectedConsole() { return selected_; }
  static void SelectedConsole(::Console p_console) { selected_ = p_console; }

 private:
  static inline ::Console selected_ = ::Console::None;
};
