/*
 * Exercises the animator frame by frame on a small popup scene. Each test adjusts the fixture's
 * machine where needed, attaches an animator to the popup, writes parameters and advances the test
 * runtime by known times. The checks then read the current state and the scene properties its
 * changes wrote. Parameter writes take effect on the state in the next frame, so a check of a
 * transition needs a frame in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::AnimatedPropertyKind;
using Engine::Animator;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorControllerParameterType;
using Engine::PropertyChange;

// The curve is linear, so a value's progress is simply elapsed time over duration and the tests
// can state exact intermediate values.
PropertyChange Change(Engine::GameObject* p_target, AnimatedPropertyKind p_kind, Engine::AnimatedValue p_value,
                      float p_duration) {
  PropertyChange change;
  change.property = {p_target, p_kind};
  change.value = p_value;
  change.duration = p_duration;
  change.curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  return change;
}

// Writes the callbacks it receives, in order, into a list owned by the test. It holds a reference,
// so that list must outlive the animator's use of the behaviour.
class Journal : public Engine::StateMachineBehaviour {
 public:
  explicit Journal(std::vector<std::string>& p_lines) : lines_(p_lines) {}
  void OnStateEnter(Animator&, const Engine::AnimatorStateInfo& p_state, int) override {
    lines_.push_back("enter " + p_state.name);
  }
  void OnStateUpdate(Animator&, const Engine::AnimatorStateInfo& p_state, int) override {
    lines_.push_back("update " + p_state.name);
  }
  void OnStateExit(Animator&, const Engine::AnimatorStateInfo& p_state, int) override {
    lines_.push_back("exit " + p_state.name);
  }

 private:
  std::vector<std::string>& lines_;
};

// The runtime is the first member: it exists before the canvas and the other objects are created,
// and is destroyed after them.
struct Animators : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  Engine::RectTransform* popup = Engine::CreateUiObject("Popup", canvas->rectTransform());
  Engine::CanvasGroup* group = popup->gameObject()->AddComponent<Engine::CanvasGroup>();
  Engine::RectTransform* icon = Engine::CreateUiObject("Icon", popup);
  AnimatorController controller;

  // Closed: hidden, icon off. Open: the icon on at once, the popup fading in over 0.2 s.
  Animators() {
    group->alpha(0);
    icon->gameObject()->SetActive(false);
    controller.AddParameter("isOpen", AnimatorControllerParameterType::Bool);
    // Closed is added first and is the state the machine starts in; its values match the hidden
    // scene set up above, so starting it changes nothing visible.
    controller.AddState("Closed").motion = {Change(popup->gameObject(), AnimatedPropertyKind::Alpha, {0}, 0.2f),
                                            Change(icon->gameObject(), AnimatedPropertyKind::Active, {0}, 0)};
    controller.AddState("Open").motion = {Change(popup->gameObject(), AnimatedPropertyKind::Alpha, {1}, 0.2f),
                                          Change(icon->gameObject(), AnimatedPropertyKind::Active, {1}, 0)};
    controller.AddTransition("Closed", "Open", {{AnimatorConditionMode::If, "isOpen", 0}});
    controller.AddTransition("Open", "Closed", {{AnimatorConditionMode::IfNot, "isOpen", 0}});
    rt.Frame();
  }
  // Hands over the address of the fixture's machine, not a copy. Tests that add states or
  // behaviours do so before calling this, so the animator starts with the finished machine.
  Animator* Attach() {
    auto* animator = popup->gameObject()->AddComponent<Animator>();
    animator->runtimeAnimatorController(&controller);
    return animator;
  }
};

TEST_F(Animators, AParameterChangeMovesToTheStateWhoseChangesReachTheSceneOverItsDuration) {
  Animator* animator = Attach();
  EXPECT_TRUE(animator->isInitialized());
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed"));
  animator->SetBool("isOpen", true);
  std::vector<float> alphas;
  for (int i = 0; i < 5; ++i) {
    // Each frame plays 0.05 of 0.2 s, a quarter of the fade. The frame that takes the transition
    // already counts, hence 0.25 after the first one; the fifth frame shows that the value holds
    // at 1 after the end.
    rt.Frame(0.05);
    alphas.push_back(group->alpha());
  }
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Open"));
  EXPECT_TRUE(icon->gameObject()->activeSelf());
  EXPECT_NEAR(alphas[0], 0.25f, 1e-4f);
  EXPECT_NEAR(alphas[1], 0.5f, 1e-4f);
  EXPECT_NEAR(alphas[2], 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(alphas[3], 1);
  EXPECT_FLOAT_EQ(alphas[4], 1);
  // Closing starts from where it is.
  animator->SetBool("isOpen", false);
  // Half of the 0.2 s takes alpha from 1 to 0.5, while the icon, with its duration of 0, is off
  // already.
  rt.Frame(0.1);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
  EXPECT_FALSE(icon->gameObject()->activeSelf());
}

TEST_F(Animators, TriggersAreUsedUpByTheTransitionTheyFire) {
  controller.AddParameter("pulse", AnimatorControllerParameterType::Trigger);
  controller.AddState("Pulse").motion = {
      Change(popup->gameObject(), AnimatedPropertyKind::LocalScale, {1.2f, 1.2f, 1}, 0.1f)};
  controller.AddTransition("Closed", "Pulse", {{AnimatorConditionMode::If, "pulse", 0}});
  // With no condition, the exit time alone holds this transition back until the state has played.
  auto& back = controller.AddTransition("Pulse", "Closed");
  back.hasExitTime = true;
  Animator* animator = Attach();
  animator->SetTrigger("pulse");
  rt.Frame(0.05);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Pulse"));
  // Reading a trigger as a bool tells whether it is still pending; taking the transition has
  // cleared it.
  EXPECT_FALSE(animator->GetBool("pulse"));
  // Together with the first frame this makes 0.2 s, enough for the 0.1 s pulse to finish and the
  // way back to be taken.
  rt.Frames(3, 0.05);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed"));
  // Closed lists no scale change, so the scale stays where the pulse left it: a state does not
  // restore properties it doesn't name.
  EXPECT_NEAR(popup->localScale().x, 1.2f, 1e-4f);
  // A trigger that was still set would start the pulse again during these frames.
  rt.Frames(5, 0.05);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed"));
  // A trigger reset before use fires nothing.
  animator->SetTrigger("pulse");
  animator->ResetTrigger("pulse");
  rt.Frame(0.05);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed"));
}

TEST_F(Animators, AnAbsentParameterIsReportedAndSettingItChangesNothing) {
  Animator* animator = Attach();
  EXPECT_TRUE(animator->HasParameter("isOpen"));
  EXPECT_FALSE(animator->HasParameter("isAssigned"));
  Engine::LogCapture log;
  // One warning comes from the unknown name and one from the wrong type, which makes the two
  // counted below. Neither write may alter what is read afterwards.
  animator->SetBool("isAssigned", true);
  animator->SetFloat("isOpen", 1);  // wrong type
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2);
  EXPECT_FALSE(animator->GetBool("isAssigned"));
  EXPECT_FALSE(animator->GetBool("isOpen"));
}

// Needs both a machine and an active object. No frame runs between the steps, so the answer must
// follow each change at once.
TEST_F(Animators, IsInitialisedOnlyWithAMachineWhileActive) {
  auto* animator = popup->gameObject()->AddComponent<Animator>();
  EXPECT_FALSE(animator->isInitialized());
  animator->runtimeAnimatorController(&controller);
  EXPECT_TRUE(animator->isInitialized());
  popup->gameObject()->SetActive(false);
  EXPECT_FALSE(animator->isInitialized());
  popup->gameObject()->SetActive(true);
  EXPECT_TRUE(animator->isInitialized());
}

TEST_F(Animators, IntegerConditionsFromAnyStateAndABlendByAFloat) {
  auto* bars = icon->gameObject()->AddComponent<Engine::Image>();
  icon->gameObject()->SetActive(true);
  // Replaces the popup's states with three levels. The parameter isOpen stays declared, but no
  // remaining transition tests it.
  controller.states.clear();
  controller.transitions.clear();
  controller.AddParameter("quality", AnimatorControllerParameterType::Int);
  controller.AddParameter("SingBlend", AnimatorControllerParameterType::Float);
  for (int level = 0; level < 3; ++level) {
    auto& state = controller.AddState("Level" + std::to_string(level));
    state.motion = {Change(icon->gameObject(), AnimatedPropertyKind::FillAmount, {static_cast<float>(level) / 2}, 0)};
    // An empty source name means any state, so one transition per level is enough to reach it from
    // wherever the machine is.
    controller.AddTransition("", state.name, {{AnimatorConditionMode::Equals, "quality", static_cast<float>(level)}});
  }
  Engine::BlendTree blend;
  blend.parameter = "SingBlend";
  blend.atThreshold0 = {Change(icon->gameObject(), AnimatedPropertyKind::Color, {1, 0, 0, 0.2f}, 0)};
  blend.atThreshold1 = {Change(icon->gameObject(), AnimatedPropertyKind::Color, {0, 1, 0, 1}, 0)};
  // Index 2 is Level2, the third state added above. Its blend drives the colour beside the fill
  // amount set by its motion.
  controller.states[2].blend = blend;
  Animator* animator = Attach();
  animator->SetInteger("quality", 2);
  animator->SetFloat("SingBlend", 0.5f);
  rt.Frame(0.05);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Level2"));
  EXPECT_FLOAT_EQ(bars->fillAmount(), 1);
  // Halfway between the two thresholds, alpha is (0.2 + 1) / 2 = 0.6 and green is (0 + 1) / 2 =
  // 0.5.
  EXPECT_NEAR(bars->color().a, 0.6f, 1e-4f);
  EXPECT_NEAR(bars->color().g, 0.5f, 1e-4f);
  // Goes straight from Level2 to Level1, whose fill amount is 1 / 2.
  animator->SetInteger("quality", 1);
  rt.Frame(0.05);
  EXPECT_FLOAT_EQ(bars->fillAmount(), 0.5f);
}

TEST_F(Animators, StateBehavioursHearEnterUpdateAndExit) {
  std::vector<std::string> lines;
  // Index 1 is Open, the second state the fixture adds; Closed has no journal and so leaves no
  // lines.
  controller.states[1].behaviours.push_back(std::make_shared<Journal>(lines));
  Animator* animator = Attach();
  animator->SetBool("isOpen", true);
  rt.Frame(0.05);
  rt.Frame(0.05);
  animator->SetBool("isOpen", false);
  rt.Frame(0.05);
  // The first frame gives both enter and update, the second another update, and the third exit
  // without a further update.
  EXPECT_EQ(lines, (std::vector<std::string>{"enter Open", "update Open", "update Open", "exit Open"}));
}

}  // namespace
