#include "platform/animation/AnimatorController.h"

#include "platform/engine/Log.h"

namespace Engine {

const char* ToString(AnimatorControllerParameterType p_type) {
  switch (p_type) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    case AnimatorControllerParameterType::Trigger: return "Trigger";
  }
  return "?";
}

void AnimatorController::AddParameter(std::string p_name, AnimatorControllerParameterType p_type) {
  AddParameter(AnimatorControllerParameter{std::move(p_name), p_type});
}

void AnimatorController::AddParameter(AnimatorControllerParameter p_parameter) {
  // A second parameter of the same name could never be read: the first would always answer.
  if (FindParameter(p_parameter.name) >= 0) {
    Log::Warning("Animation state machine '" + name() + "': parameter '" + p_parameter.name +
                 "' already exists; the second one is ignored");
    return;
  }
  parameters_.push_back(std::move(p_parameter));
}

int AnimatorController::FindParameter(std::string_view p_name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == p_name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::AddState(std::string p_name, float p_duration) {
  AnimatorState added;
  added.name = std::move(p_name);
  added.duration = p_duration;
  states_.push_back(std::move(added));
  return static_cast<int>(states_.size()) - 1;
}

int AnimatorController::FindState(std::string_view p_name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == p_name) return static_cast<int>(i);
  }
  return -1;
}

AnimatorStateTransition& AnimatorController::AddTransition(int p_from, int p_to,
                                                           std::vector<AnimatorCondition> p_conditions) {
  auto& list = state(p_from).transitions;
  list.push_back(AnimatorStateTransition{p_to, std::move(p_conditions)});
  return list.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(int p_to,
                                                                   std::vector<AnimatorCondition> p_conditions) {
  anyState_.push_back(AnimatorStateTransition{p_to, std::move(p_conditions)});
  return anyState_.back();
}

}  // namespace Engine
