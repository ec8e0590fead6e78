/*
 * Looks up the entry's layout element and rectangle once when the state begins and keeps them for
 * the updates that follow. The height starts at zero, so the entry opens from nothing.
 */
#include "screens/OnOpenConsole.h"

#include "platform/engine/GameObject.h"

void OnOpenConsole::OnStateEnter(Engine::Animator& p_animator, const Engine::AnimatorStateInfo& p_state, int p_layer) {
  (void)p_state, (void)p_layer;
  layoutElement = p_animator.GetComponent<Engine::LayoutElement>();
  rectTrasform = p_animator.GetComponent<Engine::RectTransform>();
  if (Engine::LayoutElement* element = layoutElement.Get()) element->minHeight(0.0f);
}

void OnOpenConsole::OnStateUpdate(Engine::Animator& p_animator, const Engine::AnimatorStateInfo& p_state, int p_layer) {
  (void)p_animator, (void)p_state, (void)p_layer;
  Engine::LayoutElement* element = layoutElement.Get();
  const Engine::RectTransform* rect = rectTrasform.Get();
  if (!element || !rect) return;
  // A rectangle 120 high with pivot 0.5 asks for 60; at pivot 0 it asks for nothing.
  element->minHeight(rect->sizeDelta().y * rect->pivot().y);
}
