// An animation state machine as data: named parameters, states that set scene properties over a
// duration with a curve, and transitions between states on parameter conditions. One asset can
// drive many Animators: its targets are paths below the animating object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatedProperty.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/engine/DataAsset.h"

namespace Engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

const char* ToString(AnimatorControllerParameterType p_type);

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// A property a state brings to a value: the object at `path` below the Animator's object.
struct PropertyChange {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Active;
  Vector4 value;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorStateTransition {
  int destinationState = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // With an exit time the transition waits until the state's normalised time reaches it.
  bool hasExitTime = false;
  float exitTime = 1.0f;
};

struct AnimatorState {
  std::string name;
  float duration = 0.25f;  // seconds from the values found on entry to the state's values
  AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);  // progress 0..1 over time 0..1
  std::vector<PropertyChange> changes;
  // A blend state: when blendParameter names a float parameter, the state's values go from
  // `changes` (parameter at blendMin) to `blendChanges` (at blendMax, same order and targets),
  // following the parameter every frame.
  std::string blendParameter;
  std::vector<PropertyChange> blendChanges;
  float blendMin = 0.0f;
  float blendMax = 1.0f;
  std::vector<AnimatorStateTransition> transitions;
  std::vector<std::function<std::unique_ptr<StateMachineBehaviour>()>> behaviours;
};

class AnimatorController : public DataAsset {
 public:
  void AddParameter(std::string p_name, AnimatorControllerParameterType p_type);
  void AddParameter(AnimatorControllerParameter p_parameter);
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  // Index of the parameter, or -1.
  int FindParameter(std::string_view p_name) const;

  // Returns the new state's index; the first state added is the default one.
  int AddState(std::string p_name, float p_duration = 0.25f);
  AnimatorState& state(int p_index) { return states_.at(static_cast<std::size_t>(p_index)); }
  const std::vector<AnimatorState>& states() const { return states_; }
  int FindState(std::string_view p_name) const;
  int defaultState() const { return defaultState_; }
  void defaultState(int p_index) { defaultState_ = p_index; }

  AnimatorStateTransition& AddTransition(int p_from, int p_to, std::vector<AnimatorCondition> p_conditions = {});
  // Taken from whichever state is running (checked before that state's own transitions); never
  // into the state that is already running.
  AnimatorStateTransition& AddAnyStateTransition(int p_to, std::vector<AnimatorCondition> p_conditions = {});
  const std::vector<AnimatorStateTransition>& anyStateTransitions() const { return anyState_; }

  template <class T>
  void AddStateMachineBehaviour(int p_state) {
    state(p_state).behaviours.push_back([] { return std::make_unique<T>(); });
  }

 private:
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorStateTransition> anyState_;
  int defaultState_ = 0;
};

}  // namespace Engine
