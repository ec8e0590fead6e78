// Code attached to a state of an animation state machine: told when the state is entered, on
// every frame it runs, and when it is left. Each Animator gets its own instances.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // time in the state over its duration; 1 and above once done
  float length = 0.0f;          // the state's duration in seconds
  bool IsName(std::string_view p_name) const { return name == p_name; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& p_animator, const AnimatorStateInfo& p_state) {
    (void)p_animator;
    (void)p_state;
  }
  virtual void OnStateUpdate(Animator& p_animator, const AnimatorStateInfo& p_state) {
    (void)p_animator;
    (void)p_state;
  }
  virtual void OnStateExit(Animator& p_animator, const AnimatorStateInfo& p_state) {
    (void)p_animator;
    (void)p_state;
  }
};

}  // namespace Engine
