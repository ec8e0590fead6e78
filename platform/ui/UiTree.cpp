#include "platform/ui/UiTree.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneRevision.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Rect PixelRect(const RectTransform& p_rect, const WalkState& p_state) {
  const Rect canvas = p_rect.rectInCanvas();
  const float k = p_state.scaleFactor;
  // The flip uses the top edge because canvas y grows upward: at scale 2 on a 1000 pixel high
  // screen, y 100 and height 50 give yMax 150 and a pixel top of 1000 - 300 = 700.
  return {canvas.x * k, p_state.screenHeight - canvas.yMax() * k, canvas.width * k, canvas.height * k};
}

namespace {

// What the walk needs of a node, found once per shape of the tree (SceneRevision: a component
// added, removed, enabled or disabled, a child added, moved or removed) rather than by a
// dynamic_cast of every component of every node in every frame.
struct NodeParts {
  std::vector<CanvasGroup*> groups;
  std::vector<Graphic*> graphics;
  RectMask2D* mask = nullptr;
  std::vector<RectTransform*> children;  // those with a rectangle, in sibling order
};

struct PartsCache {
  std::uint64_t revision = 0;
  int walking = 0;  // walks under way (a hook may start another): none clears the cache then
  // Node-based: an entry stays where it is while others are added during a walk.
  std::unordered_map<const GameObject*, NodeParts> parts;
};
PartsCache g_parts;

const NodeParts& PartsOf(const GameObject& p_object) {
  auto [entry, made] = g_parts.parts.try_emplace(&p_object);
  NodeParts& parts = entry->second;
  if (!made) return parts;
  for (const auto& component : p_object.Components()) {
    if (auto* group = dynamic_cast<CanvasGroup*>(component.get())) parts.groups.push_back(group);
    if (auto* graphic = dynamic_cast<Graphic*>(component.get())) parts.graphics.push_back(graphic);
    if (!parts.mask) parts.mask = dynamic_cast<RectMask2D*>(component.get());
  }
  for (Transform* child : p_object.transform()->Children()) {
    if (auto* rect = child->gameObject()->GetComponent<RectTransform>()) parts.children.push_back(rect);
  }
  return parts;
}

}  // namespace

void UiWalker::Walk() {
  if (g_parts.walking == 0 && g_parts.revision != SceneRevision()) {
    g_parts.parts.clear();
    g_parts.revision = SceneRevision();
  }
  ++g_parts.walking;
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    WalkState state;
    state.scaleFactor = canvas->scaleFactor();
    state.screenHeight = canvas->screenSize().y;
    WalkNode(*canvas->rectTransform(), state);
  }
  --g_parts.walking;
}

void UiWalker::WalkNode(RectTransform& p_node, WalkState p_state) {
  GameObject* object = p_node.gameObject();
  if (!object->activeSelf()) return;
  const NodeParts& parts = PartsOf(*object);
  for (CanvasGroup* group : parts.groups) {
    if (!group->enabled()) continue;
    if (group->ignoreParentGroups()) {
      p_state.alpha = 1.0f;
      p_state.interactable = true;
      p_state.blocksRaycasts = true;
    }
    p_state.alpha *= group->alpha();
    p_state.interactable = p_state.interactable && group->interactable();
    p_state.blocksRaycasts = p_state.blocksRaycasts && group->blocksRaycasts();
  }
  for (Graphic* graphic : parts.graphics) {
    if (graphic->isActiveAndEnabled()) Visit(*graphic, p_state);
  }
  bool clipping = false;
  if (RectMask2D* mask = parts.mask; mask && mask->enabled()) {
    const Rect own = PixelRect(p_node, p_state);
    p_state.clip = p_state.clipped ? Rect::Intersect(p_state.clip, own) : own;
    p_state.clipped = clipping = true;
    EnterClip(p_state.clip);
  }
  for (RectTransform* child : parts.children) WalkNode(*child, p_state);
  if (clipping) LeaveClip();
}

}  // namespace Engine
