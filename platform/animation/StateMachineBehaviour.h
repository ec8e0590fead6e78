// Code attached to an animation state: hooks when the state is entered, every frame while it
// plays, and when it is left.
#pragma once

#include <string>

namespace Engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // played share of the state's length (above 1 once it has ended)
  float length = 0;          // seconds
  bool IsName(const std::string& p_name) const { return name == p_name; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& p_animator, const AnimatorStateInfo& p_state, int p_layer) {
    (void)p_animator, (void)p_state, (void)p_layer;
  }
  virtual void OnStateUpdate(Animator& p_animator, const AnimatorStateInfo& p_state, int p_layer) {
    (void)p_animator, (void)p_state, (void)p_layer;
  }
  virtual void OnStateExit(Animator& p_animator, const AnimatorStateInfo& p_state, int p_layer) {
    (void)p_animator, (void)p_state, (void)p_layer;
  }
};

}  // namespace Engine
