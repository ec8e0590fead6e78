#include "scenes/HostRow.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UiObjects.h"
#include "scenes/InGameSceneParts.h"
#include "scenes/UiBuilders.h"
#include "widgets/ButtonController.h"

namespace Scenes {

// A host is a computer running the game: its picture leads the row, a chevron ends it (a tap
// goes on from here).
Engine::GameObject* HostRow(Engine::Transform* p_parent, const std::string& p_name) {
  Engine::Button* row = Ui::ListRow(p_parent->GetComponent<Engine::RectTransform>(), p_name, "", "", true);
  Engine::GameObject* go = row->gameObject();
  auto* rect = go->GetComponent<Engine::RectTransform>();
  constexpr float kPicture = Theme::kIconSize * 0.75f;
  Engine::Image* computer = Ui::ConsolePicture(rect, "Icon", Console::Steam, kPicture);
  Ui::PreferredSize(computer->rectTransform(), kPicture, 2 * kPicture);  // the silhouette is twice as wide
  computer->transform()->SetSiblingIndex(0);
  // The accent outline of the row being connected to (shown by the screen), and the row's own
  // control group, through which the other rows dim meanwhile.
  Engine::Image* chosen = Ui::Rounded(Engine::CreateStretched("Chosen", rect), Theme::kAccent);
  chosen->sprite(Theme::OutlineSprite());
  chosen->raycastTarget(false);
  chosen->gameObject()->AddComponent<Engine::LayoutElement>()->ignoreLayout(true);
  chosen->gameObject()->SetActive(false);
  go->AddComponent<Engine::CanvasGroup>();
  Engine::RectTransform* chevron = Ui::Node("Chevron", rect);
  Ui::PreferredSize(chevron, Theme::kIconSize / 2, Theme::kIconSize / 2);
  auto* arrow = chevron->gameObject()->AddComponent<Engine::Image>();
  arrow->sprite(InGame::ChevronSprite());
  arrow->color(Theme::kTextSecondary);
  arrow->preserveAspect(true);
  arrow->raycastTarget(false);
  auto* parts = go->AddComponent<ButtonController>();
  parts->button = row;
  parts->image = go->GetComponent<Engine::Image>();
  parts->title = go->transform()->Find("Label")->gameObject()->GetComponent<Engine::Text>();
  return go;
}

}  // namespace Scenes
