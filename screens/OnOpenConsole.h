// An animation-state behaviour that lets an animated list entry drive its own layout height:
// while the state plays, the entry asks the layout for its rectangle's height times its pivot.
// No shipped scene has an entry that opens this way (the tutorial pages are fixed columns in a
// carousel); a scene that adds one attaches this to its opening state.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

class OnOpenConsole : public Engine::PerAnimatorBehaviour<OnOpenConsole> {
 public:
  void OnStateEnter(Engine::Animator& p_animator, const Engine::AnimatorStateInfo& p_state, int p_layer) override;
  void OnStateUpdate(Engine::Animator& p_animator, const Engine::AnimatorStateInfo& p_state, int p_layer) override;

  Engine::Ref<Engine::LayoutElement> layoutElement;
  Engine::Ref<Engine::RectTransform> rectTrasform;
};
