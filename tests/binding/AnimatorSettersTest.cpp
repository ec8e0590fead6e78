/*
 * Drives components that copy a value, or fire a trigger, into a named parameter of a main state
 * machine and of a list of synced ones. Tests wire a setter on an inactive object, activate it,
 * and then read the parameter back from the animators. Writes are provoked in several ways: by
 * enabling, by assigning a value, by attaching an animator, by a frame passing, by a raised event
 * or through a linkable. Value setters write as soon as they are enabled or attached, whereas
 * trigger setters must stay silent then, since a trigger is an event and not a state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "binding/events/GameEventListeners.h"
#include "binding/link/Linkables.h"
#include "binding/operators/AnimatorSetters.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace V = Haldor::DataAssets::Variables;
using Engine::Animator;
using Engine::AnimatorControllerParameterType;
using Engine::Assets;
using Engine::GameObject;

namespace {

// All initialised animators of a test share one controller, which has a parameter of each type and
// a single state without transitions. Nothing consumes a trigger, so a fired one stays readable
// until it is reset.
class AnimatorSetters : public ::testing::Test {
 protected:
  AnimatorSetters() {
    controller->AddParameter("isOn", AnimatorControllerParameterType::Bool);
    controller->AddParameter("level", AnimatorControllerParameterType::Float);
    controller->AddParameter("count", AnimatorControllerParameterType::Int);
    controller->AddParameter("pulse", AnimatorControllerParameterType::Trigger);
    controller->AddState("Idle");
  }
  // A running state machine, or one without a machine (never initialised).
  Animator* MakeAnimator(bool p_initialised = true) {
    // Without a controller the animator has no state machine to write to, and its parameters read
    // as their defaults.
    auto* animator = GameObject::Create("animated")->AddComponent<Animator>();
    if (p_initialised) animator->runtimeAnimatorController(controller);
    return animator;
  }
  // A setter wired on an inactive object, enabled by the caller.
  template <class T>
  T* Make(const std::string& p_parameter, Animator* p_main) {
    GameObject* object = GameObject::Create("setter");
    // Inactive before the component is added, so that enabling does not happen until the parameter
    // name and the animator are in place.
    object->SetActive(false);
    // Holds the latest setter's object only. A test with two setters has to activate the first
    // before making the second, or keep its own pointer.
    holder = object;
    auto* setter = object->AddComponent<T>();
    setter->ParameterName = V::StringReference(std::string(p_parameter));
    setter->animator = p_main;
    return setter;
  }

  Testing::TestRuntime rt;
  // Initialised after rt, so the runtime exists by the time the asset is created.
  Engine::AnimatorController* controller = Assets::Create<Engine::AnimatorController>("Machine");
  GameObject* holder = nullptr;
};

TEST_F(AnimatorSetters, ValueSettersWriteEveryInitialisedStateMachineWhenEnabled) {
  Animator* main = MakeAnimator();
  Animator* synced = MakeAnimator();
  auto* floats = Make<Haldor::AnimatorFloatSetter>("level", main);
  floats->ParameterValue = V::FloatReference(0.75f);
  floats->syncAnimators = {synced};
  holder->SetActive(true);
  EXPECT_EQ(main->GetFloat("level"), 0.75f);
  EXPECT_EQ(synced->GetFloat("level"), 0.75f);
  auto* ints = Make<Haldor::AnimatorIntegerSetter>("count", main);
  ints->ParameterValue = V::IntReference(3);
  // holder was replaced by the second Make, so this activates the integer setter; the float setter
  // is already running.
  holder->SetActive(true);
  EXPECT_EQ(main->GetInteger("count"), 3);
}

TEST_F(AnimatorSetters, AnUninitialisedMainStillLetsTheSyncedOnesBeWritten) {
  Animator* idle = MakeAnimator(false);
  Animator* synced = MakeAnimator();
  auto* setter = Make<Haldor::AnimatorBooleanSetter>("isOn", idle);
  // The null entry stands for an empty slot in the list and has to be skipped without stopping the
  // writes.
  setter->syncAnimators = {synced, nullptr};
  holder->SetActive(true);
  setter->Value(true);
  EXPECT_TRUE(synced->GetBool("isOn"));
  EXPECT_FALSE(idle->GetBool("isOn"));
}

// The setter is a component, so a boolean link could also be taken to switch it on and off. The
// last check, made after false was sent, shows that it stays enabled.
TEST_F(AnimatorSetters, ALinkableBooleanSetsTheSettersValueNotItsEnabledState) {
  Animator* main = MakeAnimator();
  auto* setter = Make<Haldor::AnimatorBooleanSetter>("isOn", main);
  holder->SetActive(true);
  Haldor::Link::LinkableBoolean linkable;
  linkable.links = {setter};
  linkable.Value(true);
  EXPECT_TRUE(main->GetBool("isOn"));
  linkable.Value(false);
  EXPECT_FALSE(main->GetBool("isOn"));
  EXPECT_TRUE(setter->enabled());
}

TEST_F(AnimatorSetters, AttachingAStateMachineWritesTheCurrentValueButNeverFiresATrigger) {
  auto* setter = Make<Haldor::AnimatorBooleanSetter>("isOn", nullptr);
  setter->ParameterValue = V::BooleanReference(true);
  // Enabled with no animator at all, the setter has nothing to write to; the value arrives when
  // one is attached.
  holder->SetActive(true);
  Animator* main = MakeAnimator();
  setter->Animator(main);
  EXPECT_TRUE(main->GetBool("isOn"));
  Animator* synced = MakeAnimator();
  setter->AddSyncAnimator(synced);
  // Adding the same animator again is ignored, so a single removal empties the list.
  setter->AddSyncAnimator(synced);
  EXPECT_EQ(setter->syncAnimators.size(), 1u);
  EXPECT_TRUE(synced->GetBool("isOn"));
  setter->RemoveSyncAnimator(synced);
  EXPECT_TRUE(setter->syncAnimators.empty());

  // The same attachments with a trigger setter leave the parameter unset on both machines.
  auto* trigger = Make<Haldor::AnimatorTriggerSetter>("pulse", nullptr);
  holder->SetActive(true);
  trigger->Animator(main);
  trigger->AddSyncAnimator(synced);
  EXPECT_FALSE(main->GetBool("pulse"));
  EXPECT_FALSE(synced->GetBool("pulse"));
}

TEST_F(AnimatorSetters, TheFromFloatSetterWritesOnceWhenTheThresholdIsReached) {
  Animator* main = MakeAnimator();
  auto* level = Assets::Create<V::FloatVariable>("Level");
  auto* setter = Make<Haldor::AnimatorBooleanSetterFromFloat>("isOn", main);
  setter->floatRef = V::FloatReference(level);
  setter->floatValue = 0.5f;
  holder->SetActive(true);
  std::vector<bool> written;
  // 0.4 is below the threshold, 0.5 reaches it and is written, and 0.6 is still above it and is
  // not written again. The comparison includes the threshold itself and acts on the crossing.
  for (float value : {0.4f, 0.5f, 0.6f}) {
    level->Value(value);
    main->SetBool("isOn", false);  // a write shows as the parameter turning true again
    rt.Frame();
    written.push_back(main->GetBool("isOn"));
  }
  EXPECT_EQ(written, (std::vector<bool>{false, true, false}));
}

TEST_F(AnimatorSetters, TheRandomIntegerStaysWithinItsBounds) {
  Animator* main = MakeAnimator();
  auto* setter = Make<Haldor::AnimatorRandomIntegerSetter>("count", main);
  holder->SetActive(true);
  std::set<int> seen;
  // If both values are equally likely, the chance that 200 draws miss one of them is 2 to the
  // power of -199, so the exact set can be compared.
  for (int draw = 0; draw < 200; ++draw) {
    setter->UpdateVariables();
    seen.insert(main->GetInteger("count"));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
  setter->MinValue = V::IntReference(4);
  setter->MaxValue = V::IntReference(4);
  setter->UpdateVariables();
  EXPECT_EQ(setter->lastValue, 4) << "an empty range gives its lower bound";
}

TEST_F(AnimatorSetters, TheRandomTriggerFiresEachPeriodWithFullLuckAndShortensItsWaitWithNone) {
  rt.Frame();  // the first frame of a run lasts 0 s; from here on each lasts what it is given
  Animator* main = MakeAnimator();
  auto* lucky = Make<Haldor::AnimatorRandomTriggerSetter>("pulse", main);
  lucky->Periode = V::FloatReference(1.0f);
  lucky->LuckFactor = V::FloatReference(1.0f);
  auto* fired = Assets::Create<Haldor::Event::GameEvent>("Fired");
  int raised = 0;
  auto* listener = GameObject::Create("listener")->AddComponent<Haldor::Event::GameEventListener>();
  listener->Event(fired);
  // Counts through the event rather than the parameter, because a trigger that is already set
  // would hide a second firing.
  listener->Responds.AddListener([&] { ++raised; });
  lucky->onTrigger.links = {fired};
  holder->SetActive(true);
  // This setter gets its own animator, so the pulse seen on main can only come from the lucky one.
  auto* unlucky = Make<Haldor::AnimatorRandomTriggerSetter>("pulse", MakeAnimator());
  unlucky->Periode = V::FloatReference(1.0f);
  unlucky->LuckFactor = V::FloatReference(0.0f);
  // Each miss multiplies the next wait by this factor: 1, 0.5, 0.25, 0.125. Halving is exact in
  // binary, which lets the waits be compared without a tolerance.
  unlucky->FailFactor = V::FloatReference(0.5f);
  holder->SetActive(true);

  std::vector<int> raisedPerFrame;
  std::vector<float> periodePerFrame;
  for (int frame = 0; frame < 4; ++frame) {
    rt.Frame(0.6);
    raisedPerFrame.push_back(raised);
    periodePerFrame.push_back(unlucky->CurrentPeriode());
  }
  // Timer 0.6, 1.2 (fires, 0.2 left), 0.8, 1.4 (fires).
  EXPECT_EQ(raisedPerFrame, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_TRUE(main->GetBool("pulse"));
  // Timer 0.6, 1.2 (a miss: 0.2 left, next wait 0.5), 0.8 (a miss: 0.3, 0.25), 0.9 (0.65, 0.125).
  EXPECT_EQ(periodePerFrame, (std::vector<float>{1.0f, 0.5f, 0.25f, 0.125f}));
}

TEST_F(AnimatorSetters, TheTriggerSetterFiresWhenItsEventIsRaisedWhileEnabled) {
  Animator* main = MakeAnimator();
  auto* event = Assets::Create<Haldor::Event::GameEvent>("Pulse");
  auto* setter = Make<Haldor::AnimatorTriggerSetter>("pulse", main);
  // The event is assigned while the object is inactive. The subscription follows the enabled
  // state: it begins with activation and ends with deactivation.
  setter->Event(event);
  event->Raise();
  EXPECT_FALSE(main->GetBool("pulse")) << "not registered while disabled";
  holder->SetActive(true);
  event->Raise();
  EXPECT_TRUE(main->GetBool("pulse"));
  // Cleared by hand, so that the last check can only see a firing caused by the third Raise.
  main->ResetTrigger("pulse");
  holder->SetActive(false);
  event->Raise();
  EXPECT_FALSE(main->GetBool("pulse"));
}

}  // namespace

namespace {

TEST_F(AnimatorSetters, ALinkableAnimatorAttachesItsStateMachineToEverySetter) {
  auto* boolean = Make<Haldor::AnimatorBooleanSetter>("isOn", nullptr);
  boolean->ParameterValue = V::BooleanReference(true);
  holder->SetActive(true);
  auto* trigger = Make<Haldor::AnimatorTriggerSetter>("pulse", nullptr);
  holder->SetActive(true);
  Animator* main = MakeAnimator();
  Haldor::Link::LinkableAnimator linkable;
  // The null link comes last and accounts for the one warning, while both real setters still
  // receive the animator.
  linkable.links = {boolean, trigger, nullptr};
  Engine::LogCapture log;
  linkable.Value(main);
  EXPECT_EQ(boolean->Animator(), main);
  EXPECT_EQ(trigger->Animator(), main);
  EXPECT_TRUE(main->GetBool("isOn"));
  // Attachment through a linkable keeps the rule of direct attachment: the boolean is written, the
  // trigger is not fired.
  EXPECT_FALSE(main->GetBool("pulse"));
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "apply the value animated (Engine.Animator)"), 1);
}

}  // namespace
