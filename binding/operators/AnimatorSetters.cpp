/*
 * Writes one named parameter into a main state machine and its synced ones. UpdateVariables picks
 * the state machines that can take a write and hands each to the UpdateAnimator override, which
 * makes the typed call. Attaching a state machine goes through OnAnimatorAdd, so a newcomer is
 * written alone without touching the others. Overrides that compute a value store it in a field
 * before the base UpdateVariables runs, because UpdateAnimator reads it from there.
 */
#include "binding/operators/AnimatorSetters.h"

#include <algorithm>

#include "binding/link/Linkables.h"
#include "platform/engine/Time.h"

namespace Haldor {

namespace {
// A state machine that can take a write: present and running its machine.
Engine::Animator* Writable(const Engine::Ref<Engine::Animator>& p_animator) {
  Engine::Animator* animator = p_animator.Get();
  return animator != nullptr && animator->isInitialized() ? animator : nullptr;
}
}  // namespace

AnimatorParameterSetter::AnimatorParameterSetter() {
  Link::JoinTargets<Link::LinkableAnimator, AnimatorParameterSetter>(
      [](const Engine::Ref<Engine::Animator>& p_value, AnimatorParameterSetter& p_target) {
        // Going through the setter rather than the field makes a pushed state machine receive the
        // current value at once.
        p_target.Animator(p_value.Get());
      });
}

void AnimatorParameterSetter::UpdateVariables() {
  if (Engine::Animator* main = Writable(animator)) UpdateAnimator(*main);
  // By index from the end: a write may lead a listener to change the list.
  for (std::size_t index = syncAnimators.size(); index-- > 0;) {
    // The size is checked again because the list may have shrunk: if it drops from five entries to
    // two during the write at index 4, indices 3 and 2 are skipped and the loop resumes at 1.
    if (index >= syncAnimators.size()) continue;
    if (Engine::Animator* synced = Writable(syncAnimators[index])) UpdateAnimator(*synced);
  }
}

void AnimatorParameterSetter::OnAnimatorAdd(Engine::Animator* p_animator) {
  if (Engine::Animator* added = Writable(p_animator)) UpdateAnimator(*added);
}

void AnimatorParameterSetter::Animator(Engine::Animator* p_animator) {
  // Stored even when it cannot take a write yet; a later UpdateVariables then reaches it.
  animator = p_animator;
  OnAnimatorAdd(p_animator);
}

void AnimatorParameterSetter::AddSyncAnimator(Engine::Animator* p_animator) {
  if (p_animator == nullptr) return;
  // A duplicate would be written twice on every update, and one removal would leave the other
  // entry behind.
  if (std::find(syncAnimators.begin(), syncAnimators.end(), Engine::Ref<Engine::Animator>(p_animator)) !=
      syncAnimators.end()) {
    return;
  }
  syncAnimators.emplace_back(p_animator);
  OnAnimatorAdd(p_animator);
}

void AnimatorParameterSetter::RemoveSyncAnimator(Engine::Animator* p_animator) {
  if (p_animator == nullptr) return;
  const auto it = std::find(syncAnimators.begin(), syncAnimators.end(), Engine::Ref<Engine::Animator>(p_animator));
  if (it != syncAnimators.end()) syncAnimators.erase(it);
}

AnimatorBooleanSetter::AnimatorBooleanSetter() {
  // Its own entry, before the "component that can be enabled" one: a LinkableBoolean sets the
  // setter's Value, never its enabled state.
  Link::JoinTargets<Link::LinkableBoolean, AnimatorBooleanSetter>(
      [](const bool& p_value, AnimatorBooleanSetter& p_target) { p_target.Value(p_value); });
}

void AnimatorBooleanSetter::Value(bool p_value) {
  // The reference becomes a constant here, so a variable it was linked to is no longer read.
  ParameterValue.Value(p_value);
  UpdateVariables();
}

void AnimatorBooleanSetter::UpdateAnimator(Engine::Animator& p_animator) {
  p_animator.SetBool(Parameter(), ParameterValue.Value());
}

void AnimatorFloatSetter::UpdateAnimator(Engine::Animator& p_animator) {
  p_animator.SetFloat(Parameter(), ParameterValue.Value());
}

void AnimatorIntegerSetter::UpdateAnimator(Engine::Animator& p_animator) {
  p_animator.SetInteger(Parameter(), ParameterValue.Value());
}

void AnimatorBooleanSetterFromFloat::UpdateAnimator(Engine::Animator& p_animator) {
  p_animator.SetBool(Parameter(), parameterValue);
}

void AnimatorBooleanSetterFromFloat::OnEnable() {
  const Engine::Animator* main = animator.Get();
  // Starting from the state machine's own value means Update writes nothing until the comparison
  // disagrees with it.
  parameterValue = main != nullptr && main->GetBool(Parameter());
}

void AnimatorBooleanSetterFromFloat::Update() {
  // Equality counts as reached: with floatValue 3, a reading of 3 gives true and 2.9 gives false.
  const bool reached = floatRef.Value() - floatValue >= 0.0f;
  if (reached == parameterValue) return;
  // Must be stored before UpdateVariables, since UpdateAnimator writes this field.
  parameterValue = reached;
  UpdateVariables();
}

void AnimatorRandomIntegerSetter::UpdateVariables() {
  const int min = MinValue.Value();
  const int max = MaxValue.Value();
  // An empty range (max not above min) gives min.
  lastValue = max > min ? std::uniform_int_distribution<int>(min, max - 1)(random_) : min;
  AnimatorParameterSetter::UpdateVariables();
}

void AnimatorRandomIntegerSetter::UpdateAnimator(Engine::Animator& p_animator) {
  p_animator.SetInteger(Parameter(), lastValue);
}

void AnimatorRandomTriggerSetter::UpdateAnimator(Engine::Animator& p_animator) {
  p_animator.SetTrigger(Parameter());
  // Raised once per state machine written, so not at all when every one is skipped.
  onTrigger.Raise();
}

void AnimatorRandomTriggerSetter::OnEnable() {
  m_Timer = 0.0f;
  m_Periode = Periode.Value();
}

void AnimatorRandomTriggerSetter::Update() {
  m_Timer += Engine::Time::DeltaTime();
  if (!(m_Timer > m_Periode)) return;
  // Subtracting keeps the overshoot: a timer at 10.3 with a period of 10 restarts at 0.3. At most
  // one draw happens per frame.
  m_Timer -= m_Periode;
  const float draw = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
  // The draw starts at 0 and the comparison is strict, so a factor of 0 never fires.
  if (LuckFactor.Value() > draw) {
    m_Periode = Periode.Value();
    UpdateVariables();
  } else {
    // Misses compound: with the defaults the wait goes 10, 9, 8.1 seconds, until a hit reads
    // Periode afresh.
    m_Periode *= FailFactor.Value();
  }
}

void AnimatorTriggerSetter::UpdateAnimator(Engine::Animator& p_animator) { p_animator.SetTrigger(Parameter()); }

}  // namespace Haldor
