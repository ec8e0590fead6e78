// An animation state machine asset: named parameters (bool, int, float, trigger), states whose
// motion changes the scene (each property to a value over a duration along a curve, or a blend
// of two value sets by a float parameter), and transitions between states on parameter
// conditions, optionally after an exit time. The Animator component runs one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimatedProperty.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/engine/DataAsset.h"

namespace Engine {

class StateMachineBehaviour;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// One property going to a value when its state is entered.
struct PropertyChange {
  AnimatedProperty property;
  AnimatedValue value;
  float duration = 0.2f;  // seconds; 0 sets it at once (activity switches at its end)
  AnimationCurve curve = AnimationCurve::EaseOut(0, 0, 1, 1);  // progress 0..1 over the duration
};

// Values between two sets, by where a float parameter lies between two thresholds.
struct BlendTree {
  std::string parameter;
  float threshold0 = 0;
  float threshold1 = 1;
  std::vector<PropertyChange> atThreshold0;  // the same properties in both, in the same order
  std::vector<PropertyChange> atThreshold1;
};

struct AnimatorState {
  using BehaviourFactory = std::function<std::shared_ptr<StateMachineBehaviour>()>;

  std::string name;
  std::vector<PropertyChange> motion;
  std::optional<BlendTree> blend;
  // Prototypes: each animator takes its instance from them (StateMachineBehaviour.h).
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
  // Made anew for each animator, after the prototypes.
  std::vector<BehaviourFactory> behaviourFactories;

  // A T made from these arguments for each animator that runs the machine.
  template <class T, class... A>
  void AddBehaviour(A... p_arguments) {
    behaviourFactories.push_back([p_arguments...] { return std::make_shared<T>(p_arguments...); });
  }
  std::size_t behaviourCount() const { return behaviours.size() + behaviourFactories.size(); }
  // The longest change of its motion, in seconds.
  float length() const;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // share of the state's length that must have played
};

class AnimatorController : public DataAsset {
 public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // the first state when empty

  AnimatorController& AddParameter(std::string p_name, AnimatorControllerParameterType p_type, float p_default = 0);
  AnimatorState& AddState(std::string p_name);
  AnimatorTransition& AddTransition(std::string p_from, std::string p_to,
                                    std::vector<AnimatorCondition> p_conditions = {});

  const AnimatorState* FindState(const std::string& p_name) const;
  const AnimatorControllerParameter* FindParameter(const std::string& p_name) const;
};

}  // namespace Engine
