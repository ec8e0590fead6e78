// Runs an animation state machine on a scene object: keeps this object's parameter values,
// takes the transitions whose conditions hold (one per frame), and moves the running state's
// properties from the values found on entry to the state's values over its duration, by the
// engine's frame time.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/engine/Behaviour.h"

namespace Engine {

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  AnimatorController* runtimeAnimatorController() const { return controller_.Get(); }
  // Initialises at once when this object is live; otherwise when it is enabled.
  void runtimeAnimatorController(AnimatorController* p_controller);

  // True once a state machine runs here: parameters can be read and written.
  bool isInitialized() const { return initialized_; }
  float speed() const { return speed_; }
  void speed(float p_speed) { speed_ = p_speed; }

  std::vector<AnimatorControllerParameter> parameters() const;
  int parameterCount() const { return static_cast<int>(values_.size()); }
  bool HasParameter(std::string_view p_name) const;

  // A missing parameter, a parameter of another type or a state machine that is not initialised
  // gives one warning per name and no change; reads then give false or 0.
  void SetBool(std::string_view p_name, bool p_value);
  bool GetBool(std::string_view p_name) const;
  void SetFloat(std::string_view p_name, float p_value);
  float GetFloat(std::string_view p_name) const;
  void SetInteger(std::string_view p_name, int p_value);
  int GetInteger(std::string_view p_name) const;
  // Stays set until a transition that tests it is taken. GetBool reads whether it is pending.
  void SetTrigger(std::string_view p_name);
  void ResetTrigger(std::string_view p_name);

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  // Jumps to the named state now, as a transition would.
  void Play(std::string_view p_stateName);

  void OnEnable() override;
  void Update() override;

 private:
  struct Value {
    AnimatorControllerParameterType type;
    float number = 0.0f;  // floats, integers, bools and triggers (0 or 1) alike
  };
  struct Track {  // one property change of the running state, bound to its object
    Ref<GameObject> target;
    AnimatedProperty property = AnimatedProperty::Active;
    Vector4 start;
    bool bound = false;
  };

  void Initialize();
  Value* Find(std::string_view p_name, AnimatorControllerParameterType p_type);
  const Value* Find(std::string_view p_name, AnimatorControllerParameterType p_type) const;
  void WarnOnce(const std::string& p_key, const std::string& p_message) const;
  bool Holds(const AnimatorStateTransition& p_transition) const;
  void Take(const AnimatorStateTransition& p_transition);
  void Enter(int p_state, bool p_snap);
  void Apply(bool p_force);
  void CallBehaviours(int p_hook);

  Ref<AnimatorController> controller_;
  std::vector<Value> values_;  // in the controller's parameter order
  std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;  // per state
  std::vector<Track> tracks_;
  mutable std::set<std::string> warned_;
  int state_ = -1;
  float stateTime_ = 0.0f;
  bool settled_ = false;  // the state's values are all written; nothing moves until it changes
  float speed_ = 1.0f;
  bool initialized_ = false;
};

}  // namespace Engine
