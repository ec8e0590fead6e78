/*
 * Builds UI objects from one base step, a scene object given a RectTransform, to which the other
 * helpers add stretching or canvas components.
 */
#include "platform/ui/UiObjects.h"

namespace Engine {

RectTransform* CreateUiObject(std::string p_name, RectTransform* p_parent) {
  GameObject* object =
      p_parent ? GameObject::Create(std::move(p_name), p_parent->transform()) : GameObject::Create(std::move(p_name));
  return object->AddComponent<RectTransform>();
}

RectTransform* CreateStretched(std::string p_name, RectTransform* p_parent, Vector2 p_inset) {
  RectTransform* rect = CreateUiObject(std::move(p_name), p_parent);
  rect->anchorMin({0, 0});
  rect->anchorMax({1, 1});
  // With the anchors at the parent's corners, sizeDelta is the difference from the parent's size:
  // an inset of 10 gives -20, so a parent 200 wide yields 180.
  rect->sizeDelta(p_inset * -2.0f);
  return rect;
}

Canvas* CreateCanvas(std::string p_name, int p_sortingOrder, float p_matchWidthOrHeight) {
  RectTransform* rect = CreateUiObject(std::move(p_name), nullptr);
  auto* scaler = rect->gameObject()->AddComponent<CanvasScaler>();
  scaler->matchWidthOrHeight(p_matchWidthOrHeight);
  auto* canvas = rect->gameObject()->AddComponent<Canvas>();
  canvas->sortingOrder(p_sortingOrder);
  return canvas;
}

}  // namespace Engine
