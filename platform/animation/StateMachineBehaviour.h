// Code attached to an animation state: hooks when the state is entered, every frame while it
// plays, and when it is left.
#pragma once

#include <memory>
#include <string>

namespace Engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // played share of the state's length (above 1 once it has ended)
  float length = 0;          // seconds
  bool IsName(const std::string& p_name) const { return name == p_name; }
};

// A behaviour put in a state's list is a prototype: each animator running the machine gets its
// own instance (CloneForAnimator), so that what one keeps between its hooks is its own. The
// default shares the prototype itself among all animators; derive from
// PerAnimatorBehaviour<T> for a copy per animator, or add it with AnimatorState::AddBehaviour<T>.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  // This animator's instance, or nullptr to share this one.
  virtual std::shared_ptr<StateMachineBehaviour> CloneForAnimator() const { return nullptr; }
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

// A behaviour copied (with its fields as set on the prototype) for each animator.
template <class Derived>
class PerAnimatorBehaviour : public StateMachineBehaviour {
 public:
  std::shared_ptr<StateMachineBehaviour> CloneForAnimator() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace Engine
