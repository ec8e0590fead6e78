#include "localization/LocalizedObject.h"

#include <string>
#include <string_view>

#include "app/ConsoleSelection.h"
#include "platform/engine/GameObject.h"

namespace {

// The part of a child's name that marks it for a console; none for the consoles without a
// variant of their own (no console yet, PS5), whose children are left as they are.
std::string_view ConsoleToken(Console p_console) {
  switch (p_console) {
    case Console::PS4:
      return "PS4";
    case Console::Switch:
      return "SWITCH";
    case Console::XB1:
      return "XBOX";
    case Console::Steam:
      return "STEAM";
    default:
      return {};
  }
}

std::string Uppercase(const std::string& p_text) {
  std::string out = p_text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

void ShowChildrenNamed(Engine::Transform* p_parent, std::string_view p_token) {
  // A copy: activating a child may run components that change the hierarchy.
  const std::vector<Engine::Transform*>& children = p_parent->Children();
  for (Engine::Transform* child : children) {
    child->gameObject()->SetActive(Uppercase(child->gameObject()->name()).find(p_token) != std::string::npos);
  }
}

}  // namespace

void LocalizedObject::OnEnable() {
  if (localizationType == LocalizationType::Sku) {
    ShowChildrenNamed(transform(), "SKU");
    return;
  }
  const std::string_view token = ConsoleToken(ConsoleSelection::SelectedConsole());
  if (!token.empty()) ShowChildrenNamed(transform(), token);
}
