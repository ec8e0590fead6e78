#include "platform/ui/UiTree.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Rect PixelRect(const RectTransform& p_rect, const WalkState& p_state) {
  const Rect canvas = p_rect.rectInCanvas();
  const float k = p_state.scaleFactor;
  return {canvas.x * k, p_state.screenHeight - canvas.yMax() * k, canvas.width * k, canvas.height * k};
}

void UiWalker::Walk() {
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    WalkState state;
    state.scaleFactor = canvas->scaleFactor();
    state.screenHeight = canvas->screenSize().y;
    WalkNode(*canvas->rectTransform(), state);
  }
}

void UiWalker::WalkNode(RectTransform& p_node, WalkState p_state) {
  GameObject* object = p_node.gameObject();
  if (!object->activeSelf()) return;
  // Every node, every frame: the components are looked at in place, with no list made of them
  // (by index: a graphic's drawing may add a component).
  const auto& components = object->Components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    auto* group = dynamic_cast<CanvasGroup*>(components[i].get());
    if (!group || !group->enabled()) continue;
    if (group->ignoreParentGroups()) {
      p_state.alpha = 1.0f;
      p_state.interactable = true;
      p_state.blocksRaycasts = true;
    }
    p_state.alpha *= group->alpha();
    p_state.interactable = p_state.interactable && group->interactable();
    p_state.blocksRaycasts = p_state.blocksRaycasts && group->blocksRaycasts();
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    auto* graphic = dynamic_cast<Graphic*>(components[i].get());
    if (graphic && graphic->isActiveAndEnabled()) Visit(*graphic, p_state);
  }
  bool clipping = false;
  if (auto* mask = object->GetComponent<RectMask2D>(); mask && mask->enabled()) {
    const Rect own = PixelRect(p_node, p_state);
    p_state.clip = p_state.clipped ? Rect::Intersect(p_state.clip, own) : own;
    p_state.clipped = clipping = true;
    EnterClip(p_state.clip);
  }
  for (Transform* child : object->transform()->Children()) {
    if (auto* rect = child->gameObject()->GetComponent<RectTransform>()) WalkNode(*rect, p_state);
  }
  if (clipping) LeaveClip();
}

}  // namespace Engine
