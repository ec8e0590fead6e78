/*
 * Turns key presses into clicks on the keypad's buttons, looked up by name each time.
 */
#include "cli/KeyboardKeypad.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Button.h"

namespace Cli {
namespace {

// The shown, interactable keypad key of that name presses itself.
void Press(const std::string& p_key) {
  Engine::GameObject* key = Engine::GameObject::Find(p_key);
  // A key that is missing or hidden is skipped silently, so typing does nothing while the keypad
  // is not shown.
  if (!key || !key->activeInHierarchy()) return;
  auto* button = key->GetComponent<Engine::Button>();
  if (button && button->IsInteractable()) button->onClick().Invoke();
}

}  // namespace

void KeyboardKeypad::Update() {
  for (int digit = 0; digit <= 9; ++digit) {
    // Relies on the digit key codes being consecutive: Alpha0 + 7 is the key for 7, which presses
    // "Key7".
    const auto key = static_cast<Engine::KeyCode>(static_cast<int>(Engine::KeyCode::Alpha0) + digit);
    if (Engine::Input::GetKeyDown(key)) Press("Key" + std::to_string(digit));
  }
  if (Engine::Input::GetKeyDown(Engine::KeyCode::Backspace)) Press("EraseKey");
}

}  // namespace Cli
