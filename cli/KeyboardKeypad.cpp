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
  // In the order the keys came: digits typed faster than the frame rate keep their order.
  for (const Engine::KeyCode key : Engine::Input::KeysPressedThisFrame()) {
    const int digit = static_cast<int>(key) - static_cast<int>(Engine::KeyCode::Alpha0);
    if (digit >= 0 && digit <= 9) {
      Press("Key" + std::to_string(digit));
    } else if (key == Engine::KeyCode::Backspace) {
      Press("EraseKey");
    }
  }
}

}  // namespace Cli
