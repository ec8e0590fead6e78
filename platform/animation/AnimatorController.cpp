/*
 * Builds a state machine asset in code and looks up its parts by name. Transitions refer to states
 * by name alone, and nothing here checks that a name exists or is unique.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>

namespace Engine {

// Only the motion list is measured, so a state that has just a blend has length 0.
float AnimatorState::length() const {
  float longest = 0;
  for (const PropertyChange& change : motion) longest = std::max(longest, change.duration);
  return longest;
}

AnimatorController& AnimatorController::AddParameter(std::string p_name, AnimatorControllerParameterType p_type,
                                                     float p_default) {
  AnimatorControllerParameter parameter;
  parameter.name = std::move(p_name);
  parameter.type = p_type;
  // One default fills all three fields whatever the type: 2.7 gives the float 2.7, the int 2 and
  // true.
  parameter.defaultFloat = p_default;
  parameter.defaultInt = static_cast<int>(p_default);
  parameter.defaultBool = p_default != 0;
  parameters.push_back(std::move(parameter));
  return *this;
}

// The reference points into the vector, so finish with it before another AddState, which may move
// the elements.
AnimatorState& AnimatorController::AddState(std::string p_name) {
  AnimatorState& state = states.emplace_back();
  state.name = std::move(p_name);
  return state;
}

AnimatorTransition& AnimatorController::AddTransition(std::string p_from, std::string p_to,
                                                      std::vector<AnimatorCondition> p_conditions) {
  AnimatorTransition& transition = transitions.emplace_back();
  transition.from = std::move(p_from);
  transition.to = std::move(p_to);
  transition.conditions = std::move(p_conditions);
  return transition;
}

// With duplicate names the first one added wins.
const AnimatorState* AnimatorController::FindState(const std::string& p_name) const {
  for (const AnimatorState& state : states) {
    if (state.name == p_name) return &state;
  }
  return nullptr;
}

const AnimatorControllerParameter* AnimatorController::FindParameter(const std::string& p_name) const {
  for (const AnimatorControllerParameter& parameter : parameters) {
    if (parameter.name == p_name) return &parameter;
  }
  return nullptr;
}

}  // namespace Engine
