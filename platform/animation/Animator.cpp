#include "platform/animation/Animator.h"

#include <algorithm>
#include <exception>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {
enum Hook { kEnter, kUpdate, kExit };
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::runtimeAnimatorController(AnimatorController* p_controller) {
  controller_ = p_controller;
  initialized_ = false;
  state_ = -1;
  values_.clear();
  behaviours_.clear();
  tracks_.clear();
  if (controller_ && isActiveAndEnabled()) Initialize();
}

void Animator::OnEnable() {
  if (!initialized_ && controller_) Initialize();
}

void Animator::Initialize() {
  const AnimatorController& controller = *controller_;
  values_.clear();
  for (const auto& parameter : controller.parameters()) {
    Value value{parameter.type};
    if (parameter.type == AnimatorControllerParameterType::Float) value.number = parameter.defaultFloat;
    if (parameter.type == AnimatorControllerParameterType::Int) value.number = static_cast<float>(parameter.defaultInt);
    if (parameter.type == AnimatorControllerParameterType::Bool) value.number = parameter.defaultBool ? 1.0f : 0.0f;
    values_.push_back(value);
  }
  behaviours_.clear();
  for (const auto& state : controller.states()) {
    auto& made = behaviours_.emplace_back();
    for (const auto& factory : state.behaviours) made.push_back(factory());
  }
  initialized_ = true;
  const int start = controller.defaultState();
  if (start >= 0 && start < static_cast<int>(controller.states().size())) Enter(start, true);
}

std::vector<AnimatorControllerParameter> Animator::parameters() const {
  if (!initialized_) return {};
  return controller_ ? controller_->parameters() : std::vector<AnimatorControllerParameter>{};
}

bool Animator::HasParameter(std::string_view p_name) const {
  return initialized_ && controller_ && controller_->FindParameter(p_name) >= 0;
}

void Animator::WarnOnce(const std::string& p_key, const std::string& p_message) const {
  if (warned_.insert(p_key).second) Log::Warning("Animator '" + gameObject()->name() + "': " + p_message);
}

const Animator::Value* Animator::Find(std::string_view p_name, AnimatorControllerParameterType p_type) const {
  if (!initialized_ || !controller_) {
    WarnOnce("init", "no animation state machine is initialised; parameters read as 0");
    return nullptr;
  }
  const int index = controller_->FindParameter(p_name);
  if (index < 0) {
    WarnOnce("missing " + std::string(p_name), "no parameter '" + std::string(p_name) + "'");
    return nullptr;
  }
  const Value& value = values_[static_cast<std::size_t>(index)];
  // A trigger reads and writes as a bool too, so that code can test whether it is still pending.
  const bool asBool = p_type == AnimatorControllerParameterType::Bool && value.type == AnimatorControllerParameterType::Trigger;
  if (value.type != p_type && !asBool) {
    WarnOnce("type " + std::string(p_name), "parameter '" + std::string(p_name) + "' is a " + ToString(value.type) +
                                                ", not a " + ToString(p_type));
    return nullptr;
  }
  return &value;
}

Animator::Value* Animator::Find(std::string_view p_name, AnimatorControllerParameterType p_type) {
  return const_cast<Value*>(static_cast<const Animator*>(this)->Find(p_name, p_type));
}

void Animator::SetBool(std::string_view p_name, bool p_value) {
  if (Value* value = Find(p_name, AnimatorControllerParameterType::Bool)) value->number = p_value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view p_name) const {
  const Value* value = Find(p_name, AnimatorControllerParameterType::Bool);
  return value && value->number != 0.0f;
}
void Animator::SetFloat(std::string_view p_name, float p_value) {
  if (Value* value = Find(p_name, AnimatorControllerParameterType::Float)) value->number = p_value;
}
float Animator::GetFloat(std::string_view p_name) const {
  const Value* value = Find(p_name, AnimatorControllerParameterType::Float);
  return value ? value->number : 0.0f;
}
void Animator::SetInteger(std::string_view p_name, int p_value) {
  if (Value* value = Find(p_name, AnimatorControllerParameterType::Int)) {
    value->number = static_cast<float>(p_value);
  }
}
int Animator::GetInteger(std::string_view p_name) const {
  const Value* value = Find(p_name, AnimatorControllerParameterType::Int);
  return value ? static_cast<int>(value->number) : 0;
}
void Animator::SetTrigger(std::string_view p_name) {
  if (Value* value = Find(p_name, AnimatorControllerParameterType::Trigger)) value->number = 1.0f;
}
void Animator::ResetTrigger(std::string_view p_name) {
  if (Value* value = Find(p_name, AnimatorControllerParameterType::Trigger)) value->number = 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (!initialized_ || state_ < 0) return info;
  const AnimatorState& state = controller_->states()[static_cast<std::size_t>(state_)];
  info.name = state.name;
  info.length = state.duration;
  info.normalizedTime = state.duration > 0.0f ? stateTime_ / state.duration : 1.0f;
  return info;
}

bool Animator::Holds(const AnimatorStateTransition& p_transition) const {
  if (p_transition.hasExitTime && GetCurrentAnimatorStateInfo().normalizedTime < p_transition.exitTime) return false;
  for (const auto& condition : p_transition.conditions) {
    const int index = controller_->FindParameter(condition.parameter);
    if (index < 0) {
      WarnOnce("condition " + condition.parameter,
               "a transition tests the missing parameter '" + condition.parameter + "' and is never taken");
      return false;
    }
    const float value = values_[static_cast<std::size_t>(index)].number;
    bool holds = false;
    switch (condition.mode) {
      case AnimatorConditionMode::If: holds = value != 0.0f; break;
      case AnimatorConditionMode::IfNot: holds = value == 0.0f; break;
      case AnimatorConditionMode::Greater: holds = value > condition.threshold; break;
      case AnimatorConditionMode::Less: holds = value < condition.threshold; break;
      case AnimatorConditionMode::Equals: holds = value == condition.threshold; break;
      case AnimatorConditionMode::NotEqual: holds = value != condition.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

void Animator::Take(const AnimatorStateTransition& p_transition) {
  // The transition uses up the triggers it tested, so that one SetTrigger moves the machine once.
  for (const auto& condition : p_transition.conditions) {
    const int index = controller_->FindParameter(condition.parameter);
    Value& value = values_[static_cast<std::size_t>(index)];
    if (value.type == AnimatorControllerParameterType::Trigger) value.number = 0.0f;
  }
  CallBehaviours(kExit);
  Enter(p_transition.destinationState, false);
}

void Animator::Play(std::string_view p_stateName) {
  if (!initialized_) {
    WarnOnce("init", "no animation state machine is initialised; Play ignored");
    return;
  }
  const int index = controller_->FindState(p_stateName);
  if (index < 0) {
    WarnOnce("state " + std::string(p_stateName), "no state '" + std::string(p_stateName) + "'");
    return;
  }
  CallBehaviours(kExit);
  Enter(index, false);
}

void Animator::Enter(int p_state, bool p_snap) {
  const auto& states = controller_->states();
  if (p_state < 0 || p_state >= static_cast<int>(states.size())) {
    WarnOnce("state #" + std::to_string(p_state), "a transition leads to no state (#" + std::to_string(p_state) + ")");
    return;
  }
  state_ = p_state;
  stateTime_ = 0.0f;
  settled_ = false;
  const AnimatorState& state = states[static_cast<std::size_t>(p_state)];
  tracks_.assign(state.changes.size(), Track{});
  for (std::size_t i = 0; i < state.changes.size(); ++i) {
    const PropertyChange& change = state.changes[i];
    Track& track = tracks_[i];
    track.property = change.property;
    GameObject* target = FindAnimatedObject(gameObject(), change.path);
    const auto start = ReadProperty(target, change.property);
    if (!start) {
      WarnOnce("target " + state.name + " " + change.path + " " + ToString(change.property),
               "state '" + state.name + "' finds nothing with " + ToString(change.property) + " at '" + change.path + "'");
      continue;
    }
    track.target = target;
    track.start = *start;
    track.bound = true;
  }
  if (p_snap) Apply(true);
  CallBehaviours(kEnter);
}

void Animator::Apply(bool p_snap) {
  const AnimatorState& state = controller_->states()[static_cast<std::size_t>(state_)];
  const bool blend = !state.blendParameter.empty();
  float blendWeight = 0.0f;
  if (blend) {
    const float span = state.blendMax - state.blendMin;
    const float value = GetFloat(state.blendParameter);
    blendWeight = span != 0.0f ? std::clamp((value - state.blendMin) / span, 0.0f, 1.0f) : 0.0f;
  }
  const float progress = state.duration > 0.0f ? std::clamp(stateTime_ / state.duration, 0.0f, 1.0f) : 1.0f;
  const bool done = p_snap || progress >= 1.0f;
  const float weight = p_snap ? 1.0f : state.curve.Evaluate(progress);
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    Track& track = tracks_[i];
    GameObject* target = track.target.Get();
    if (!track.bound || !target) continue;
    Vector4 goal = state.changes[i].value;
    if (blend && i < state.blendChanges.size()) goal = LerpChannels(goal, state.blendChanges[i].value, blendWeight);
    if (track.property == AnimatedProperty::Active) {
      // Shown as the state begins, hidden once it has played out (after a fade, say).
      if (goal.x >= 0.5f || done) WriteProperty(target, track.property, goal);
      continue;
    }
    WriteProperty(target, track.property, LerpChannels(track.start, goal, weight));
    if (p_snap) track.start = goal;
  }
  settled_ = done && !blend;
}

void Animator::Update() {
  if (!initialized_ || !controller_ || state_ < 0) return;
  const AnimatorState* current = &controller_->states()[static_cast<std::size_t>(state_)];
  const AnimatorStateTransition* taken = nullptr;
  for (const auto& transition : controller_->anyStateTransitions()) {
    if (transition.destinationState != state_ && Holds(transition)) {
      taken = &transition;
      break;
    }
  }
  if (!taken) {
    for (const auto& transition : current->transitions) {
      if (Holds(transition)) {
        taken = &transition;
        break;
      }
    }
  }
  if (taken) Take(*taken);
  if (state_ < 0) return;
  stateTime_ += Time::DeltaTime() * speed_;
  if (!settled_) Apply(false);
  CallBehaviours(kUpdate);
}

void Animator::CallBehaviours(int p_hook) {
  if (state_ < 0 || static_cast<std::size_t>(state_) >= behaviours_.size()) return;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  for (auto& behaviour : behaviours_[static_cast<std::size_t>(state_)]) {
    try {
      if (p_hook == kEnter) behaviour->OnStateEnter(*this, info);
      if (p_hook == kUpdate) behaviour->OnStateUpdate(*this, info);
      if (p_hook == kExit) behaviour->OnStateExit(*this, info);
    } catch (const std::exception& error) {
      Log::Error("Animator '" + gameObject()->name() + "': a behaviour of state '" + info.name + "' failed: " + error.what());
    }
  }
}

}  // namespace Engine
