/*
 * Covers when transitions are taken: triggers that wait, exit times, condition modes, and what
 * happens when a state's behaviour throws or a parameter write is refused. The fixture's tests
 * drive a banner through Shown, Hidden and Bumped in fixed frames of 0.1 s; the condition test
 * builds a two-state machine per case instead. The frame counts rely on transitions being checked
 * before the frame's time is played, and on the entering frame already playing its share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::AnimatedPropertyKind;
using Engine::Animator;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorControllerParameterType;
using Engine::PropertyChange;

// 0.4 s is four such frames, while 0.25 s falls between two and three, so Bumped runs past its
// length before it can leave.
constexpr double kFrame = 0.1;

// Linear progress keeps the expected values a plain ratio of elapsed time to duration.
PropertyChange Change(Engine::GameObject* p_target, AnimatedPropertyKind p_kind, Engine::AnimatedValue p_value,
                      float p_duration) {
  PropertyChange change;
  change.property = {p_target, p_kind};
  change.value = p_value;
  change.duration = p_duration;
  change.curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  return change;
}

// A banner that fades out over 0.4 s and only then goes, and a "Bump" state left after its
// length (an exit time) once the trigger "Bump" is set.
struct Transitions : ::testing::Test {
  // Declared first so that the runtime is there before the scene objects and goes after them.
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  Engine::RectTransform* banner = Engine::CreateUiObject("Banner", canvas->rectTransform());
  Engine::RectTransform* panel = Engine::CreateUiObject("Panel", banner);
  Engine::CanvasGroup* group = panel->gameObject()->AddComponent<Engine::CanvasGroup>();
  AnimatorController controller;

  Transitions() {
    rt.Frame(kFrame);
    // The default of 1 makes the bool true from the start, so the machine rests in Shown until a
    // test clears it.
    controller.AddParameter("isShown", AnimatorControllerParameterType::Bool, 1);
    controller.AddParameter("Bump", AnimatorControllerParameterType::Trigger);
    controller.AddState("Shown").motion = {Change(panel->gameObject(), AnimatedPropertyKind::Alpha, {1}, 0),
                                           Change(panel->gameObject(), AnimatedPropertyKind::Active, {1}, 0)};
    // Both changes last 0.4 s. The one for Active switches the panel off at its end and not at its
    // start, or the fade would never be seen.
    controller.AddState("Hidden").motion = {Change(panel->gameObject(), AnimatedPropertyKind::Alpha, {0}, 0.4f),
                                            Change(panel->gameObject(), AnimatedPropertyKind::Active, {0}, 0.4f)};
    controller.AddState("Bumped").motion = {
        Change(panel->gameObject(), AnimatedPropertyKind::LocalScale, {1.5f, 1.5f, 1}, 0.25f)};
    controller.AddTransition("Shown", "Hidden", {{AnimatorConditionMode::IfNot, "isShown", 0}});
    controller.AddTransition("Hidden", "Shown", {{AnimatorConditionMode::If, "isShown", 0}});
    // Hidden is the one state that tests the trigger; set during Shown, it has to wait.
    controller.AddTransition("Hidden", "Bumped", {{AnimatorConditionMode::If, "Bump", 0}});
    controller.AddTransition("Bumped", "Hidden").hasExitTime = true;
  }
  // The animator sits on the banner and not on the panel it switches off: an animator on an
  // inactive object is no longer initialised and could not bring the panel back.
  Animator* Attach() {
    auto* animator = banner->gameObject()->AddComponent<Animator>();
    animator->runtimeAnimatorController(&controller);
    return animator;
  }
};

TEST_F(Transitions, AnObjectSwitchedOffWithADurationFadesOutFirst) {
  Animator* animator = Attach();
  animator->SetBool("isShown", false);
  for (int frame = 1; frame <= 4; ++frame) {
    rt.Frame(kFrame);
    // A frame is 0.1 / 0.4 = a quarter of the fade, giving 0.75, 0.5, 0.25 and 0. The panel must
    // still be active at 0.25 and go with the fourth frame.
    EXPECT_NEAR(group->alpha(), 1.0f - 0.25f * static_cast<float>(frame), 1e-4f) << "frame " << frame;
    EXPECT_EQ(panel->gameObject()->activeSelf(), frame < 4) << "frame " << frame;
  }
  animator->SetBool("isShown", true);
  rt.Frame(kFrame);
  EXPECT_TRUE(panel->gameObject()->activeSelf()) << "a duration of 0 switches at once";
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(Transitions, ATriggerWaitsForAStateThatTestsItAndIsUsedUpOnce) {
  Animator* animator = Attach();
  animator->SetTrigger("Bump");
  rt.Frames(3, kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Shown")) << "no transition of Shown tests it";
  EXPECT_TRUE(animator->GetBool("Bump")) << "still pending";

  animator->SetBool("isShown", false);
  // Takes just the step to Hidden, although the pending trigger would already allow the next one:
  // one transition per frame.
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Hidden"));
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Bumped"));
  EXPECT_FALSE(animator->GetBool("Bump"));
  // Bumped plays its 0.25 s, then its exit time takes it back; the used trigger does not return.
  rt.Frames(2, kFrame);
  // The state has now played 0.3 s, but this frame's check came when it had played 0.2, short of
  // 0.25. The next frame's check sees 0.3 and leaves.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Bumped"));
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Hidden"));
  // A trigger that came back would lead from Hidden to Bumped again within these frames.
  rt.Frames(5, kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Hidden"));
}

TEST_F(Transitions, AnExitTimeHoldsATransitionWhoseConditionsAlreadyHold) {
  auto& leave = controller.AddTransition("Bumped", "Shown", {{AnimatorConditionMode::If, "isShown", 0}});
  leave.hasExitTime = true;
  // Half of the 0.25 s length, so the transition opens at 0.125 s.
  leave.exitTime = 0.5f;
  // Index 3 is the fixture's way from Bumped to Hidden, 4 the one just added. The exit time is set
  // before the swap because the reference names the slot, not the transition that moves out of it.
  std::swap(controller.transitions[3], controller.transitions[4]);  // checked before the plain way back
  Animator* animator = Attach();
  animator->SetBool("isShown", false);
  rt.Frame(kFrame);
  animator->SetTrigger("Bump");
  rt.Frame(kFrame);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Bumped"));
  // From here the condition holds, so only the exit time keeps the machine in Bumped.
  animator->SetBool("isShown", true);
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Bumped")) << "0.1 of 0.25 s played";
  // This frame's check finds 0.2 s played, past 0.125, and goes to Shown. The following frame
  // stays there, since isShown is true.
  rt.Frame(kFrame);
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Shown"));
}

// The value is a float for whatever parameter type; the test converts it to an int, or to a bool
// by comparing with 0, before writing it.
struct ConditionCase {
  AnimatorControllerParameterType type;
  AnimatorConditionMode mode;
  float threshold;
  float value;
  bool taken;
};

TEST(AnimatorConditions, EachModeComparesTheParameterWithItsThreshold) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  // The pairs with value equal to threshold pin down that Greater and Less are strict. For IfNot
  // the threshold plays no part in the choice of cases and is left at 0.
  const ConditionCase cases[] = {
      {T::Float, M::Greater, 0.5f, 0.6f, true}, {T::Float, M::Greater, 0.5f, 0.5f, false},
      {T::Float, M::Less, 0.5f, 0.4f, true},    {T::Float, M::Less, 0.5f, 0.5f, false},
      {T::Int, M::NotEqual, 3, 2, true},        {T::Int, M::NotEqual, 3, 3, false},
      {T::Int, M::Greater, 1, 2, true},         {T::Int, M::Less, 1, 1, false},
      {T::Bool, M::IfNot, 0, 0, true},          {T::Bool, M::IfNot, 0, 1, false},
  };
  for (const auto& c : cases) {
    // A new runtime, machine and object per case, so no state or parameter carries over from the
    // one before.
    Testing::TestRuntime rt;
    rt.Frame(kFrame);
    AnimatorController controller;
    controller.AddParameter("p", c.type);
    controller.AddState("From");
    controller.AddState("To");
    controller.AddTransition("From", "To", {{c.mode, "p", c.threshold}});
    auto* animator = Engine::CreateUiObject("Object", nullptr)->gameObject()->AddComponent<Animator>();
    animator->runtimeAnimatorController(&controller);
    // The setter has to match the declared type; a write of another type is refused with a warning
    // and would leave the default in place.
    if (c.type == T::Float) animator->SetFloat("p", c.value);
    if (c.type == T::Int) animator->SetInteger("p", static_cast<int>(c.value));
    if (c.type == T::Bool) animator->SetBool("p", c.value != 0.0f);
    rt.Frame(kFrame);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().IsName("To"), c.taken)
        << "type " << static_cast<int>(c.type) << " mode " << static_cast<int>(c.mode) << " threshold " << c.threshold
        << " value " << c.value;
  }
}

// Counts into a variable of the test, which therefore has to outlive the frames that run it.
class Counting : public Engine::StateMachineBehaviour {
 public:
  explicit Counting(int& p_updates) : updates_(p_updates) {}
  void OnStateUpdate(Animator&, const Engine::AnimatorStateInfo&, int) override { ++updates_; }

 private:
  int& updates_;
};

class Failing : public Engine::StateMachineBehaviour {
 public:
  void OnStateUpdate(Animator&, const Engine::AnimatorStateInfo&, int) override { throw std::runtime_error("broken"); }
};

TEST_F(Transitions, AFailingStateBehaviourIsLoggedAndTheOthersRunAndAMissingNameIsReportedOnce) {
  Engine::LogCapture log;
  int updates = 0;
  // The throwing behaviour comes first on purpose: the count of 3 then proves that the ones after
  // it still run, in each of the three frames.
  controller.states[0].behaviours = {std::make_shared<Failing>(), std::make_shared<Counting>(updates)};
  Animator* animator = Attach();
  rt.Frames(3, kFrame);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "a behaviour of state 'Shown' failed: broken"), 3) << log.Dump();

  // Ten writes to a missing name give a single warning, whereas the failing behaviour above is
  // logged once per frame.
  for (int i = 0; i < 10; ++i) animator->SetFloat("SingBlend", 0.5f);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "'SingBlend' does not exist"), 1) << log.Dump();
  animator->SetFloat("isShown", 0);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "'isShown' is not of the type written"), 1) << log.Dump();
  // The refused float write of 0 has not cleared the bool, which keeps its default of true.
  EXPECT_TRUE(animator->GetBool("isShown"));
}

}  // namespace
