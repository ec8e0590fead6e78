// Components that write one parameter of animation state machines from a reference, a random
// draw or an event: into the main state machine and those kept in step with it. A missing or not
// yet initialised state machine is skipped silently.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "binding/events/EventRegistration.h"
#include "binding/events/IEventListener.h"
#include "binding/events/LinkableEvent.h"
#include "binding/variables/Variables.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"

namespace Haldor {

class AnimatorParameterSetter : public Engine::Behaviour, public Event::IEventListener {
 public:
  AnimatorParameterSetter();
  int Order() const override { return 0; }
  void OnEventRaised() override { UpdateVariables(); }
  // The main state machine first, then the synced ones from the last to the first.
  virtual void UpdateVariables();
  virtual void UpdateAnimator(Engine::Animator& p_animator) = 0;
  // Writes the current value into a state machine just attached (the trigger setters do not, so
  // that attaching never fires a trigger).
  virtual void OnAnimatorAdd(Engine::Animator* p_animator);

  Engine::Animator* Animator() const { return animator.Get(); }
  // Stores the main state machine, then writes the current value into it; what a
  // LinkableAnimator pushes.
  void Animator(Engine::Animator* p_animator);
  // The added state machine gets the current value at once.
  void AddSyncAnimator(Engine::Animator* p_animator);
  void RemoveSyncAnimator(Engine::Animator* p_animator);

  DataAssets::Variables::StringReference ParameterName;
  Engine::Ref<Engine::Animator> animator;
  std::vector<Engine::Ref<Engine::Animator>> syncAnimators;

 protected:
  std::string Parameter() const { return ParameterName.Value().value_or(std::string()); }
};

// The bool parameter = ParameterValue; the target a LinkableBoolean writes.
class AnimatorBooleanSetter : public AnimatorParameterSetter {
 public:
  AnimatorBooleanSetter();
  bool Value() const { return ParameterValue.Value(); }
  void Value(bool p_value);
  void UpdateAnimator(Engine::Animator& p_animator) override;
  void OnEnable() override { UpdateVariables(); }

  DataAssets::Variables::BooleanReference ParameterValue;
};

class AnimatorFloatSetter : public AnimatorParameterSetter {
 public:
  void UpdateAnimator(Engine::Animator& p_animator) override;
  void OnEnable() override { UpdateVariables(); }

  DataAssets::Variables::FloatReference ParameterValue;
};

class AnimatorIntegerSetter : public AnimatorParameterSetter {
 public:
  void UpdateAnimator(Engine::Animator& p_animator) override;
  void OnEnable() override { UpdateVariables(); }

  DataAssets::Variables::IntReference ParameterValue;
};

// The bool parameter follows whether floatRef has reached floatValue, written on each change.
class AnimatorBooleanSetterFromFloat : public AnimatorParameterSetter {
 public:
  void UpdateAnimator(Engine::Animator& p_animator) override;
  // Starts from the main state machine's value of the parameter (false without one).
  void OnEnable() override;
  void Update() override;

  DataAssets::Variables::FloatReference floatRef;
  float floatValue = 0.0f;
  bool parameterValue = false;
};

// Draws lastValue from MinValue (included) to MaxValue (excluded) at each UpdateVariables().
class AnimatorRandomIntegerSetter : public AnimatorParameterSetter {
 public:
  void UpdateVariables() override;
  void UpdateAnimator(Engine::Animator& p_animator) override;
  void OnEnable() override { UpdateVariables(); }

  DataAssets::Variables::IntReference MinValue{0};
  DataAssets::Variables::IntReference MaxValue{2};
  int lastValue = 0;

 private:
  std::mt19937 random_{std::random_device{}()};
};

// Fires the trigger at random, ever more likely the longer it misses: every Periode seconds a
// draw under LuckFactor fires; a miss shortens the next wait by FailFactor.
class AnimatorRandomTriggerSetter : public AnimatorParameterSetter {
 public:
  void UpdateAnimator(Engine::Animator& p_animator) override;
  void OnAnimatorAdd(Engine::Animator*) override {}
  void OnEnable() override;
  void Update() override;
  float CurrentPeriode() const { return m_Periode; }

  DataAssets::Variables::FloatReference Periode{10.0f};
  DataAssets::Variables::FloatReference LuckFactor{0.5f};
  DataAssets::Variables::FloatReference FailFactor{0.9f};
  Link::LinkableEvent onTrigger;

 private:
  float m_Timer = 0.0f;
  float m_Periode = 0.0f;
  std::mt19937 random_{std::random_device{}()};
};

// Fires the trigger whenever its event is raised; registered with the event while enabled, at
// the place its `order` gives it.
class AnimatorTriggerSetter : public AnimatorParameterSetter {
 public:
  ::Haldor::Event::GameEvent* Event() const { return registration.Event(); }
  void Event(::Haldor::Event::GameEvent* p_event) { registration.Event(p_event, this, isActiveAndEnabled()); }
  int Order() const override { return order; }
  void UpdateAnimator(Engine::Animator& p_animator) override;
  void OnAnimatorAdd(Engine::Animator*) override {}
  void OnEnable() override { registration.OnEnable(this); }
  void OnDisable() override { registration.OnDisable(this); }

  int order = 0;

 private:
  Event::EventRegistration registration;
};

}  // namespace Haldor
