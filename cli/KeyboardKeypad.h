// On a desktop, the keyboard types on the PIN screen's keypad: a digit key (of the main rows or
// the numeric keypad) presses the keypad key of that digit ("Key0" ... "Key9"), Backspace the
// erase key ("EraseKey"), in the order they were typed and exactly as a click on them would, so
// a locked keypad (a code being checked) ignores the keyboard too.
#pragma once

#include "platform/engine/Behaviour.h"

namespace Cli {

class KeyboardKeypad : public Engine::Behaviour {
 public:
  void Update() override;
};

}  // namespace Cli
