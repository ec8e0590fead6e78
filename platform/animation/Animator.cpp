/*
 * Runs a state machine that animates properties of scene objects. The controller supplies states,
 * transitions and parameter defaults, while the current state, the parameter values and the
 * behaviour instances are kept here per animator. Initialise enters the default state; after that
 * each Update takes at most one transition, advances the state's time, writes the motion and then
 * calls the update hooks. Enter prepares what ApplyMotion needs, so it has to come first. Hooks
 * can call back into the animator, which is why state is looked up again after they have run.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/animation/TargetPath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {

void Animator::runtimeAnimatorController(AnimatorController* p_controller) {
  // The exit hooks must run before controller_ changes, because current() looks the running state
  // up in that controller.
  if (initialized_) Exit();
  controller_ = p_controller;
  initialized_ = false;
  // Assigning the same controller again restarts at its default state but keeps the parameter
  // values and behaviour instances.
  if (valuesFor_ != p_controller) {
    values_.clear();
    behaviours_.clear();
    valuesFor_ = p_controller;
  }
  if (isActiveAndEnabled()) Initialise();
}

void Animator::OnEnable() { Initialise(); }

// Values and behaviour instances stay, so enabling again enters the default state with the
// parameters as they were last set.
void Animator::OnDisable() {
  if (initialized_) Exit();
  initialized_ = false;
}

void Animator::Initialise() {
  const AnimatorController* controller = controller_.Get();
  if (!controller || controller->states.empty()) return;
  // Values outlive a disable; another machine starts from its own defaults.
  if (valuesFor_ != controller) {
    values_.clear();
    behaviours_.clear();
    valuesFor_ = controller_;
  }
  for (const auto& parameter : controller->parameters) {
    // A value that is already there wins over the default. This also holds for a trigger that was
    // set but not yet used when the animator was disabled.
    if (values_.contains(parameter.name)) continue;
    float value = parameter.defaultFloat;
    if (parameter.type == AnimatorControllerParameterType::Int) value = static_cast<float>(parameter.defaultInt);
    if (parameter.type == AnimatorControllerParameterType::Bool) value = parameter.defaultBool ? 1.0f : 0.0f;
    if (parameter.type == AnimatorControllerParameterType::Trigger) value = 0;
    values_[parameter.name] = value;
  }
  // State 0 is the fallback when no state bears the default name.
  std::size_t first = 0;
  for (std::size_t i = 0; i < controller->states.size(); ++i) {
    if (controller->states[i].name == controller->defaultState) first = i;
  }
  behaviours_.resize(controller->states.size());
  for (std::size_t i = 0; i < controller->states.size(); ++i) BindBehaviours(i);
  // Must be set before Enter: current() gives null until then, and the first OnStateEnter would
  // receive an empty state info.
  initialized_ = true;
  Enter(first);
  // Applies time 0 at once, so changes without a duration take effect now and not at the next
  // Update.
  ApplyMotion();
}

void Animator::BindBehaviours(std::size_t p_state) {
  const AnimatorState& state = controller_.Get()->states[p_state];
  if (behaviours_.size() <= p_state) behaviours_.resize(p_state + 1);
  auto& instances = behaviours_[p_state];
  // A matching count means the state is already bound; keeping the instances preserves whatever
  // they hold between visits to the state.
  if (instances.size() == state.behaviourCount()) return;
  instances.clear();
  // Empty entries stay as holes, so that the counts keep matching the state's lists.
  for (const auto& prototype : state.behaviours) {
    std::shared_ptr<StateMachineBehaviour> own = prototype ? prototype->CloneForAnimator() : nullptr;
    // Each animator works on its own clone where the prototype offers one; otherwise the prototype
    // itself is used and shared.
    instances.push_back(own ? own : prototype);
  }
  for (const auto& factory : state.behaviourFactories) instances.push_back(factory ? factory() : nullptr);
}

// The predicate recognises objects carrying an animator that runs this same controller, by
// comparing controller pointers.
GameObject* Animator::Resolve(const AnimatedProperty& p_property) const {
  const AnimatorController* controller = controller_.Get();
  return ResolveTarget(p_property.target, p_property.path, gameObject(), [controller](const GameObject& p_object) {
    for (const Animator* animator : p_object.GetComponents<Animator>()) {
      if (animator->runtimeAnimatorController() == controller) return true;
    }
    return false;
  });
}

bool Animator::HasParameter(const std::string& p_name) const {
  const AnimatorController* controller = controller_.Get();
  return controller && controller->FindParameter(p_name) != nullptr;
}

// Unknown parameters read as 0 without a warning, unlike writes, which go through Writable.
float Animator::Number(const std::string& p_name) const {
  const auto found = values_.find(p_name);
  return found == values_.end() ? 0 : found->second;
}

// Returns the slot to write to, or null after a warning when the name is unknown or has another
// type; the setters then do nothing. Warnings are counted per name, so a name already reported as
// missing is not reported again for a wrong type.
float* Animator::Writable(const std::string& p_name, AnimatorControllerParameterType p_type) {
  const AnimatorController* controller = controller_.Get();
  const AnimatorControllerParameter* parameter = controller ? controller->FindParameter(p_name) : nullptr;
  if (!parameter) {
    WarnOnce(p_name, "parameter '" + p_name + "' does not exist.");
    return nullptr;
  }
  if (parameter->type != p_type) {
    WarnOnce(p_name, "parameter '" + p_name + "' is not of the type written.");
    return nullptr;
  }
  return &values_[p_name];
}

// A setter driven every frame would otherwise repeat the same line every frame.
void Animator::WarnOnce(const std::string& p_name, const std::string& p_message) {
  if (warned_.insert(p_name).second) Log::Warning("Animator '" + name() + "': " + p_message);
}

bool Animator::GetBool(const std::string& p_name) const { return Number(p_name) != 0; }
float Animator::GetFloat(const std::string& p_name) const { return Number(p_name); }
// All types share one float store, so integers are rounded back to the nearest whole number; large
// ones may already have lost precision when stored.
int Animator::GetInteger(const std::string& p_name) const { return static_cast<int>(std::lround(Number(p_name))); }

void Animator::SetBool(const std::string& p_name, bool p_value) {
  if (float* value = Writable(p_name, AnimatorControllerParameterType::Bool)) *value = p_value ? 1.0f : 0.0f;
}
void Animator::SetFloat(const std::string& p_name, float p_value) {
  if (float* value = Writable(p_name, AnimatorControllerParameterType::Float)) *value = p_value;
}
void Animator::SetInteger(const std::string& p_name, int p_value) {
  if (float* value = Writable(p_name, AnimatorControllerParameterType::Int)) *value = static_cast<float>(p_value);
}
void Animator::SetTrigger(const std::string& p_name) {
  if (float* value = Writable(p_name, AnimatorControllerParameterType::Trigger)) *value = 1;
}
void Animator::ResetTrigger(const std::string& p_name) {
  if (float* value = Writable(p_name, AnimatorControllerParameterType::Trigger)) *value = 0;
}

// The result points into the controller's state list, so it must not be kept across a change of
// that list.
const AnimatorState* Animator::current() const {
  const AnimatorController* controller = controller_.Get();
  if (!initialized_ || !controller || state_ >= controller->states.size()) return nullptr;
  return &controller->states[state_];
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int p_layer) const {
  (void)p_layer;
  const AnimatorState* state = current();
  if (!state) return {};
  const float length = state->length();
  // The time is a fraction of the length and does not wrap: 1.5 seconds in a state of 0.5 seconds
  // gives 3. A state without length reports 1, as finished.
  return {state->name, length > 0 ? stateTime_ / length : 1.0f, length};
}

// Bools and triggers are stored as 0 or 1, so If and IfNot just test for zero. Equals and NotEqual
// compare floats exactly.
bool Animator::Holds(const AnimatorCondition& p_condition) const {
  const float value = Number(p_condition.parameter);
  switch (p_condition.mode) {
    case AnimatorConditionMode::If:
      return value != 0;
    case AnimatorConditionMode::IfNot:
      return value == 0;
    case AnimatorConditionMode::Greater:
      return value > p_condition.threshold;
    case AnimatorConditionMode::Less:
      return value < p_condition.threshold;
    case AnimatorConditionMode::Equals:
      return value == p_condition.threshold;
    case AnimatorConditionMode::NotEqual:
      return value != p_condition.threshold;
  }
  return false;
}

void Animator::Enter(std::size_t p_state) {
  const AnimatorController* controller = controller_.Get();
  state_ = p_state;
  stateTime_ = 0;
  playing_.clear();
  blendTargets_.clear();
  const AnimatorState& state = controller->states[p_state];
  for (const PropertyChange& change : state.motion) {
    GameObject* target = Resolve(change.property);
    // The start value is read on entry, so a fade interrupted halfway continues from what is on
    // screen and does not jump. The target is resolved once here and reused each frame.
    playing_.push_back({AnimatedProperty::ReadOn(target, change.property.kind), false, target});
  }
  if (state.blend) {
    // Targets come from the atThreshold0 list alone; ApplyMotion pairs them by index with
    // atThreshold1, so both lists must name the same properties in the same order.
    for (const PropertyChange& change : state.blend->atThreshold0) blendTargets_.emplace_back(Resolve(change.property));
  }
  BindBehaviours(p_state);
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  // Comes last, so that a hook which plays another state finds this one fully set up.
  CallAll(p_state, &StateMachineBehaviour::OnStateEnter, info);
}

// By index, checked at each step: a hook may change the machine or play another state.
void Animator::CallAll(std::size_t p_state, Hook p_hook, const AnimatorStateInfo& p_info) {
  for (std::size_t i = 0; p_state < behaviours_.size() && i < behaviours_[p_state].size(); ++i) {
    // This copy keeps the behaviour alive during its own hook, even if the hook swaps the
    // controller and thereby clears behaviours_.
    const std::shared_ptr<StateMachineBehaviour> behaviour = behaviours_[p_state][i];
    if (behaviour) Call(*behaviour, p_hook, p_info);
  }
}

// A std::exception from one hook is logged and the remaining behaviours still run; exceptions of
// other types pass through to the caller.
void Animator::Call(StateMachineBehaviour& p_behaviour, Hook p_hook, const AnimatorStateInfo& p_state) {
  try {
    (p_behaviour.*p_hook)(*this, p_state, 0);
  } catch (const std::exception& error) {
    Log::Error("Animator '" + name() + "': a behaviour of state '" + p_state.name + "' failed: " + error.what());
  }
}

void Animator::Exit() {
  const AnimatorState* state = current();
  if (!state) return;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  CallAll(state_, &StateMachineBehaviour::OnStateExit, info);
}

// Jumps without looking at transitions or conditions. Playing the current state restarts it, with
// both its exit and enter hooks called.
void Animator::Play(const std::string& p_state) {
  const AnimatorController* controller = controller_.Get();
  if (!initialized_ || !controller) return;
  for (std::size_t i = 0; i < controller->states.size(); ++i) {
    if (controller->states[i].name == p_state) {
      Exit();
      Enter(i);
      ApplyMotion();
      return;
    }
  }
  Log::Warning("Animator '" + name() + "': state '" + p_state + "' does not exist.");
}

void Animator::ApplyMotion() {
  const AnimatorState* state = current();
  if (!state) return;
  for (std::size_t i = 0; i < state->motion.size() && i < playing_.size(); ++i) {
    const PropertyChange& change = state->motion[i];
    Playing& progress = playing_[i];
    if (progress.done) continue;
    const float share = change.duration > 0 ? std::min(stateTime_ / change.duration, 1.0f) : 1.0f;
    // Set before the write, so the final value is written once at share 1 and the property is then
    // left alone for others to change.
    progress.done = share >= 1.0f;
    if (change.property.kind == AnimatedPropertyKind::Active) {
      // Activity switches once its duration has passed (0: at once), so that a fade ends first.
      if (progress.done) AnimatedProperty::WriteOn(progress.target.Get(), change.property.kind, change.value);
      continue;
    }
    // The curve turns elapsed share into progress: 0.05 of 0.2 seconds is a share of 0.25, and the
    // curve's value there is the weight between start and end.
    AnimatedProperty::WriteOn(progress.target.Get(), change.property.kind,
                              AnimatedValue::Lerp(progress.from, change.value, change.curve.Evaluate(share)));
  }
  if (const auto& blend = state->blend) {
    const float span = blend->threshold1 - blend->threshold0;
    // With thresholds 0 and 2, a parameter of 0.5 gives weight 0.25. Equal thresholds would divide
    // by zero and give weight 0 instead, meaning the atThreshold0 values. Unlike the motion, the
    // blend is written on every call, so it follows the parameter.
    const float weight =
        std::clamp(span != 0 ? (Number(blend->parameter) - blend->threshold0) / span : 0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0;
         i < blend->atThreshold0.size() && i < blend->atThreshold1.size() && i < blendTargets_.size(); ++i) {
      AnimatedProperty::WriteOn(
          blendTargets_[i].Get(), blend->atThreshold0[i].property.kind,
          AnimatedValue::Lerp(blend->atThreshold0[i].value, blend->atThreshold1[i].value, weight));
    }
  }
}

void Animator::Update() {
  const AnimatorController* controller = controller_.Get();
  if (!initialized_ || !controller) return;
  const AnimatorState& state = controller->states[state_];
  const float length = state.length();
  // List order is priority: the first transition that passes every test is taken and the loop
  // ends. One without conditions passes as soon as its source state and exit time allow.
  for (const AnimatorTransition& transition : controller->transitions) {
    if (!transition.from.empty() && transition.from != state.name) continue;
    if (transition.from.empty() && transition.to == state.name) continue;  // any state, but not into itself
    // The exit time is a fraction of the state's length: 0.5 in a state of 2 seconds holds the
    // transition back until 1 second has passed.
    if (transition.hasExitTime && stateTime_ < transition.exitTime * length) continue;
    if (!std::all_of(transition.conditions.begin(), transition.conditions.end(),
                     [this](const AnimatorCondition& p_c) { return Holds(p_c); })) {
      continue;
    }
    std::size_t target = controller->states.size();
    for (std::size_t i = 0; i < controller->states.size(); ++i) {
      if (controller->states[i].name == transition.to) target = i;
    }
    // An unknown target state skips the transition before its triggers are spent, so a later
    // transition can still use them.
    if (target == controller->states.size()) continue;
    // The triggers this transition used are spent.
    for (const AnimatorCondition& condition : transition.conditions) {
      const auto* parameter = controller->FindParameter(condition.parameter);
      if (parameter && parameter->type == AnimatorControllerParameterType::Trigger) values_[condition.parameter] = 0;
    }
    // The triggers are cleared before the hooks run, so one that a hook sets again survives for
    // the next Update.
    Exit();
    Enter(target);
    break;
  }
  // A state entered just above already receives this frame's time, so its motion begins without a
  // frame of delay.
  stateTime_ += Time::DeltaTime();
  ApplyMotion();
  // Looked up afresh because the exit and enter hooks may have changed the machine since the start
  // of this method.
  const AnimatorState* now = current();
  if (!now) return;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  // Runs after the motion was written, so a behaviour sees this frame's values and can overwrite
  // them.
  CallAll(state_, &StateMachineBehaviour::OnStateUpdate, info);
}

}  // namespace Engine
