/*
 * Folds the enabled groups from an object up through its parents into one state; a null object
 * gives the defaults.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace Engine {

void CanvasGroup::alpha(float p_alpha) { alpha_ = std::clamp(p_alpha, 0.0f, 1.0f); }

CanvasGroup::State CanvasGroup::Effective(const GameObject* p_object) {
  State state;
  for (const Transform* at = p_object ? p_object->transform() : nullptr; at; at = at->parent()) {
    bool stop = false;
    // Asked by every selectable every frame: no list of the components is made.
    for (const auto& component : at->gameObject()->Components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (!group || !group->enabled()) continue;
      state.alpha *= group->alpha();
      state.interactable = state.interactable && group->interactable();
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
      // Only noted here, so other groups on this same object still count before the climb ends.
      // Alphas 0.5 and 0.5 give 0.25 even if the first ignores its parents.
      stop = stop || group->ignoreParentGroups();
    }
    if (stop) break;
  }
  return state;
}

}  // namespace Engine
