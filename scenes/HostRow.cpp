/*
 * Builds a host row from the shared list row and adds a ButtonController that points at its parts,
 * so a controller can fill the row without searching it.
 */
#include "scenes/HostRow.h"

#include "scenes/UiBuilders.h"
#include "widgets/ButtonController.h"

namespace Scenes {

Engine::GameObject* HostRow(Engine::Transform* p_parent, const std::string& p_name) {
  // The parent must have a RectTransform.
  Engine::Button* row = Ui::ListRow(p_parent->GetComponent<Engine::RectTransform>(), p_name, "", Theme::kIconWifi, true);
  Engine::GameObject* go = row->gameObject();
  auto* parts = go->AddComponent<ButtonController>();
  parts->button = row;
  parts->image = go->GetComponent<Engine::Image>();
  parts->title = go->transform()->Find("Label")->gameObject()->GetComponent<Engine::Text>();
  return go;
}

}  // namespace Scenes
