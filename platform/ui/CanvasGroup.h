// A control group: the alpha, interactivity and raycast blocking of a whole subtree. Groups
// multiply (alpha) and combine (interactable, blocksRaycasts) with the groups above, up to a
// group that ignores its parents.
#pragma once

#include "platform/engine/Behaviour.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void alpha(float p_alpha);
  bool interactable() const { return interactable_; }
  void interactable(bool p_value) { interactable_ = p_value; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void blocksRaycasts(bool p_value) { blocksRaycasts_ = p_value; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void ignoreParentGroups(bool p_value) { ignoreParentGroups_ = p_value; }

  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // The combined state of the enabled groups on p_object and above it.
  static State Effective(const GameObject* p_object);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace Engine
