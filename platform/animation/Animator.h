// Runs an animation state machine on a scene object: parameter values, the current state, its
// motion applied to the scene frame after frame, and the transitions checked every frame (a
// trigger is used up by the transition it fires). A parameter that the machine lacks is
// reported by HasParameter; setting one logs a warning (once per name) and changes nothing.
// One machine asset can serve many animators: each finds the targets below its own object
// (AnimatedProperty), runs its own instances of the state behaviours, and keeps its own
// parameter values, also while it is disabled (a new machine starts from the defaults).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace Engine {

class Animator : public Behaviour {
 public:
  AnimatorController* runtimeAnimatorController() const { return controller_.Get(); }
  void runtimeAnimatorController(AnimatorController* p_controller);
  // True while it runs a machine: it has one and is active and enabled.
  bool isInitialized() const { return initialized_; }

  bool HasParameter(const std::string& p_name) const;
  bool GetBool(const std::string& p_name) const;
  void SetBool(const std::string& p_name, bool p_value);
  float GetFloat(const std::string& p_name) const;
  void SetFloat(const std::string& p_name, float p_value);
  int GetInteger(const std::string& p_name) const;
  void SetInteger(const std::string& p_name, int p_value);
  void SetTrigger(const std::string& p_name);
  void ResetTrigger(const std::string& p_name);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int p_layer = 0) const;
  // Goes to the state now, without a transition.
  void Play(const std::string& p_state);
  // This animator's first state behaviour of type T, in any state, or nullptr.
  template <class T>
  T* GetBehaviour() const;
  // The object this animator writes for a property of its machine (nullptr when absent).
  GameObject* Resolve(const AnimatedProperty& p_property) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Playing {
    AnimatedValue from;  // the value when the state began
    bool done = false;
    Ref<GameObject> target;
  };
  void Initialise();
  void BindBehaviours(std::size_t p_state);
  float Number(const std::string& p_name) const;  // any parameter as a number
  bool Holds(const AnimatorCondition& p_condition) const;
  // The parameter of that name and type, or nullptr with a warning.
  float* Writable(const std::string& p_name, AnimatorControllerParameterType p_type);
  void WarnOnce(const std::string& p_name, const std::string& p_message);
  using Hook = void (StateMachineBehaviour::*)(Animator&, const AnimatorStateInfo&, int);
  void Call(StateMachineBehaviour& p_behaviour, Hook p_hook, const AnimatorStateInfo& p_state);
  void CallAll(std::size_t p_state, Hook p_hook, const AnimatorStateInfo& p_info);
  void Enter(std::size_t p_state);
  void Exit();
  void ApplyMotion();
  const AnimatorState* current() const;

  Ref<AnimatorController> controller_;
  std::map<std::string, float, std::less<>> values_;
  std::size_t state_ = 0;
  float stateTime_ = 0;
  std::vector<Playing> playing_;
  std::vector<Ref<GameObject>> blendTargets_;
  std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours_;  // per state
  Ref<AnimatorController> valuesFor_;                                            // the machine values_ belongs to
  bool initialized_ = false;
  std::set<std::string, std::less<>> warned_;  // parameter names already reported
};

template <class T>
T* Animator::GetBehaviour() const {
  for (const auto& state : behaviours_) {
    for (const auto& behaviour : state) {
      if (auto* found = dynamic_cast<T*>(behaviour.get())) return found;
    }
  }
  return nullptr;
}

}  // namespace Engine
