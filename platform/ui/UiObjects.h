// Creating UI objects in code (what a scene builder does): a scene object with a RectTransform.
#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// A new object with a RectTransform under p_parent (at the scene root when null).
RectTransform* CreateUiObject(std::string p_name, RectTransform* p_parent);
// A new object filling its parent, less p_inset on each side (x: left and right, y: bottom and top).
RectTransform* CreateStretched(std::string p_name, RectTransform* p_parent, Vector2 p_inset = {});
// A root canvas scaled from the reference resolution (matching the width by default).
Canvas* CreateCanvas(std::string p_name, int p_sortingOrder = 0, float p_matchWidthOrHeight = 0.0f);

}  // namespace Engine
