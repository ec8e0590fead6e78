#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::AnimatedProperty;
using Engine::AnimationCurve;
using Engine::Animator;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorControllerParameterType;
using Engine::Color;
using Engine::RectTransform;
using Engine::Vector4;

constexpr double kFrame = 0.1;

// A popup: its panel fades, slides, grows and tints in; a badge shows while it is open.
struct AnimatorScene : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  RectTransform* popup = Engine::CreateUiObject("Popup", canvas->rectTransform());
  RectTransform* panel = Engine::CreateUiObject("Panel", popup);
  RectTransform* badge = Engine::CreateUiObject("Badge", panel);
  Engine::Image* image = panel->gameObject()->AddComponent<Engine::Image>();
  Engine::CanvasGroup* group = panel->gameObject()->AddComponent<Engine::CanvasGroup>();
  AnimatorController* controller = Engine::Assets::Create<AnimatorController>("PopupMachine");
  int closed = 0;
  int open = 0;

  AnimatorScene() {
    rt.Frame(kFrame);  // the first frame has no frame time
    controller->AddParameter("isOpen", AnimatorControllerParameterType::Bool);
    controller->AddParameter("Bump", AnimatorControllerParameterType::Trigger);
    closed = controller->AddState("Closed", 0.5f);
    open = controller->AddState("Open", 0.5f);
    for (int state : {closed, open}) controller->state(state).curve = AnimationCurve::Linear(0, 0, 1, 1);
    const bool shown[] = {false, true};
    for (int state : {closed, open}) {
      const float k = shown[state] ? 1.0f : 0.0f;
      controller->state(state).changes = {
          {"Panel", AnimatedProperty::Alpha, {k, 0, 0, 0}},
          {"Panel", AnimatedProperty::Color, {0.5f + 0.5f * k, 0.5f + 0.5f * k, 0.5f + 0.5f * k, 1}},
          {"Panel", AnimatedProperty::AnchoredPosition, {0, -400 + 400 * k, 0, 0}},
          {"Panel", AnimatedProperty::Scale, {0.5f + 0.5f * k, 0.5f + 0.5f * k, 1, 0}},
          {"Panel", AnimatedProperty::FillAmount, {k, 0, 0, 0}},
          {"Panel/Badge", AnimatedProperty::Active, {k, 0, 0, 0}},
      };
    }
    controller->AddTransition(closed, open, {{AnimatorConditionMode::If, "isOpen"}});
    controller->AddTransition(open, closed, {{AnimatorConditionMode::IfNot, "isOpen"}});
  }

  Animator* Attach() {
    auto* animator = popup->gameObject()->AddComponent<Animator>();
    animator->runtimeAnimatorController(controller);
    return animator;
  }
  void ExpectPanelAt(float p_k, const std::string& p_when) {
    EXPECT_NEAR(group->alpha(), p_k, 1e-4f) << p_when;
    EXPECT_NEAR(image->color().r, 0.5f + 0.5f * p_k, 1e-4f) << p_when;
    EXPECT_NEAR(panel->anchoredPosition().y, -400 + 400 * p_k, 1e-3f) << p_when;
    EXPECT_NEAR(panel->localScale().x, 0.5f + 0.5f * p_k, 1e-4f) << p_when;
    EXPECT_NEAR(image->fillAmount(), p_k, 1e-4f) << p_when;
  }
};

TEST_F(AnimatorScene, TheDefaultStateHoldsAtOnceAndAParameterChangeAnimatesTheNextOverItsDuration) {
  Animator* animator = Attach();
  ASSERT_TRUE(animator->isInitialized());
  ExpectPanelAt(0.0f, "default state on start");
  EXPECT_FALSE(badge->gameObject()->activeSelf());

  animator->SetBool("isOpen", true);
  for (int frame = 1; frame <= 5; ++frame) {
    rt.Frame(kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Open"));
    EXPECT_TRUE(badge->gameObject()->activeSelf()) << "shown as the state begins";
    ExpectPanelAt(0.2f * static_cast<float>(frame), "opening, frame " + std::to_string(frame));
  }
  rt.Frames(3, kFrame);
  ExpectPanelAt(1.0f, "open, settled");

  animator->SetBool("isOpen", false);
  for (int frame = 1; frame <= 5; ++frame) {
    rt.Frame(kFrame);
    ExpectPanelAt(1.0f - 0.2f * static_cast<float>(frame), "closing, frame " + std::to_string(frame));
    EXPECT_EQ(badge->gameObject()->activeSelf(), frame < 5) << "hidden once the state has played out";
  }
}

TEST_F(AnimatorScene, AStateLeftHalfWayStartsTheNextFromWhereThePropertiesAre) {
  Animator* animator = Attach();
  animator->SetBool("isOpen", true);
  rt.Frames(2, kFrame);
  ExpectPanelAt(0.4f, "two frames into opening");
  animator->SetBool("isOpen", false);
  rt.Frame(kFrame);
  ExpectPanelAt(0.4f * 0.8f, "closing from 0.4");
  rt.Frames(4, kFrame);
  ExpectPanelAt(0.0f, "closed");
}

TEST_F(AnimatorScene, TriggersAreConsumedByTheTransitionThatTestsThem) {
  const int bumped = controller->AddState("Bumped", 0.25f);
  controller->AddTransition(closed, bumped, {{AnimatorConditionMode::If, "Bump"}});
  auto& back = controller->AddTransition(bumped, closed);
  back.hasExitTime = true;
  back.exitTime = 1.0f;
  Animator* animator = Attach();

  animator->SetTrigger("Bump");
  EXPECT_TRUE(animator->GetBool("Bump"));
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Bumped"));
  EXPECT_FALSE(animator->GetBool("Bump")) << "used up by the transition";

  // Set while no transition of the running state tests it: it waits, and fires once back.
  animator->SetTrigger("Bump");
  rt.Frames(2, kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Bumped")) << "exit time not reached";
  EXPECT_TRUE(animator->GetBool("Bump"));
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed"));
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Bumped"));
  EXPECT_FALSE(animator->GetBool("Bump"));

  rt.Frames(10, kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed")) << "one trigger, one trip";
  animator->ResetTrigger("Bump");
  animator->SetTrigger("Bump");
  animator->ResetTrigger("Bump");
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed")) << "a reset trigger does not fire";
}

TEST_F(AnimatorScene, HasParameterReportsExactNamesAndOnlyOnceInitialised) {
  Engine::LogCapture log;
  auto* animator = popup->gameObject()->AddComponent<Animator>();
  EXPECT_FALSE(animator->isInitialized()) << "no state machine yet";
  EXPECT_FALSE(animator->HasParameter("isOpen"));
  animator->SetBool("isOpen", true);
  EXPECT_FALSE(animator->GetBool("isOpen"));

  popup->gameObject()->SetActive(false);
  animator->runtimeAnimatorController(controller);
  EXPECT_FALSE(animator->isInitialized()) << "an inactive object runs no state machine";
  popup->gameObject()->SetActive(true);
  ASSERT_TRUE(animator->isInitialized());
  EXPECT_EQ(animator->parameterCount(), 2);

  EXPECT_TRUE(animator->HasParameter("isOpen"));
  EXPECT_TRUE(animator->HasParameter("Bump"));
  EXPECT_FALSE(animator->HasParameter("IsOpen")) << "names are matched exactly";
  EXPECT_FALSE(animator->HasParameter("SingBlend"));
  EXPECT_FALSE(animator->HasParameter(""));

  for (int i = 0; i < 3; ++i) animator->SetFloat("SingBlend", 0.5f);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no parameter 'SingBlend'"), 1) << log.Dump();
  animator->SetFloat("isOpen", 1.0f);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "parameter 'isOpen' is a Bool, not a Float"), 1) << log.Dump();
  EXPECT_FALSE(animator->GetBool("isOpen")) << "a write of the wrong type changes nothing";
}

TEST_F(AnimatorScene, ATransitionWithAnExitTimeWaitsForTheStatesNormalisedTime) {
  controller->state(closed).duration = 1.0f;
  const int next = controller->AddState("Next", 0.0f);
  auto& leave = controller->AddTransition(closed, next, {{AnimatorConditionMode::If, "Bump"}});
  leave.hasExitTime = true;
  leave.exitTime = 0.45f;  // between two frames, clear of rounding
  Animator* animator = Attach();
  animator->SetTrigger("Bump");
  for (int frame = 1; frame <= 5; ++frame) {
    rt.Frame(kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed")) << "frame " << frame;
    EXPECT_TRUE(animator->GetBool("Bump")) << "not consumed while waiting";
  }
  rt.Frame(kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Next"));
  EXPECT_FALSE(animator->GetBool("Bump"));
}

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
  const ConditionCase cases[] = {
      {T::Float, M::Greater, 0.5f, 0.6f, true},  {T::Float, M::Greater, 0.5f, 0.5f, false},
      {T::Float, M::Less, 0.5f, 0.4f, true},     {T::Float, M::Less, 0.5f, 0.5f, false},
      {T::Int, M::Equals, 3, 3, true},           {T::Int, M::Equals, 3, 2, false},
      {T::Int, M::NotEqual, 3, 2, true},         {T::Int, M::NotEqual, 3, 3, false},
      {T::Int, M::Greater, 1, 2, true},          {T::Int, M::Less, 1, 1, false},
      {T::Bool, M::If, 0, 1, true},              {T::Bool, M::If, 0, 0, false},
      {T::Bool, M::IfNot, 0, 0, true},           {T::Bool, M::IfNot, 0, 1, false},
  };
  for (const auto& c : cases) {
    Testing::TestRuntime rt;
    rt.Frame(kFrame);
    auto* controller = Engine::Assets::Create<AnimatorController>("Machine");
    controller->AddParameter("p", c.type);
    const int from = controller->AddState("From", 0.1f);
    const int to = controller->AddState("To", 0.1f);
    controller->AddTransition(from, to, {{c.mode, "p", c.threshold}});
    auto* animator = Engine::CreateUiObject("Object", nullptr)->gameObject()->AddComponent<Animator>();
    animator->runtimeAnimatorController(controller);
    if (c.type == T::Float) animator->SetFloat("p", c.value);
    if (c.type == T::Int) animator->SetInteger("p", static_cast<int>(c.value));
    if (c.type == T::Bool) animator->SetBool("p", c.value != 0.0f);
    rt.Frame(kFrame);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().IsName("To"), c.taken)
        << Engine::ToString(c.type) << " mode " << static_cast<int>(c.mode) << " threshold " << c.threshold
        << " value " << c.value;
  }
}

TEST_F(AnimatorScene, ABlendStateFollowsItsFloatParameterBetweenTwoSetsOfValues) {
  controller->AddParameter("SingBlend", AnimatorControllerParameterType::Float);
  const int feedback = controller->AddState("Feedback", 0.0f);
  auto& state = controller->state(feedback);
  state.blendParameter = "SingBlend";
  state.blendMin = 0.2f;
  state.blendMax = 0.6f;
  state.changes = {{"Panel", AnimatedProperty::FillAmount, {0, 0, 0, 0}},
                   {"Panel", AnimatedProperty::Color, {1, 0, 0, 1}}};
  state.blendChanges = {{"Panel", AnimatedProperty::FillAmount, {1, 0, 0, 0}},
                        {"Panel", AnimatedProperty::Color, {0, 1, 0, 1}}};
  controller->AddAnyStateTransition(feedback, {{AnimatorConditionMode::Greater, "SingBlend", 0.0f}});
  Animator* animator = Attach();
  struct Step {
    float parameter;
    float fill;
  };
  for (const Step step : {Step{0.1f, 0.0f}, Step{0.3f, 0.25f}, Step{0.5f, 0.75f}, Step{0.9f, 1.0f}, Step{0.4f, 0.5f}}) {
    animator->SetFloat("SingBlend", step.parameter);
    rt.Frame(kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Feedback"));
    EXPECT_NEAR(image->fillAmount(), step.fill, 1e-4f) << "parameter " << step.parameter;
    EXPECT_NEAR(image->color().r, 1.0f - step.fill, 1e-4f);
    EXPECT_NEAR(image->color().g, step.fill, 1e-4f);
  }
}

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Keeps a layout element's minimum height at the animated rectangle's height times its pivot.
struct FollowHeight : Engine::StateMachineBehaviour {
  void OnStateEnter(Animator& p_animator, const Engine::AnimatorStateInfo& p_state) override {
    Calls().push_back("enter " + p_state.name);
    element = p_animator.GetComponent<Engine::LayoutElement>();
    rect = p_animator.GetComponent<RectTransform>();
    element->minHeight(0);
  }
  void OnStateUpdate(Animator&, const Engine::AnimatorStateInfo& p_state) override {
    Calls().push_back("update " + p_state.name);
    element->minHeight(rect->sizeDelta().y * rect->pivot().y);
  }
  void OnStateExit(Animator&, const Engine::AnimatorStateInfo& p_state) override {
    Calls().push_back("exit " + p_state.name);
  }
  Engine::LayoutElement* element = nullptr;
  RectTransform* rect = nullptr;
};

struct Faulty : Engine::StateMachineBehaviour {
  void OnStateUpdate(Animator&, const Engine::AnimatorStateInfo&) override { throw std::runtime_error("broken"); }
};

TEST_F(AnimatorScene, StateBehavioursHearEnterUpdateAndExitAndAFaultyOneIsLogged) {
  Calls().clear();
  Engine::LogCapture log;
  auto* element = popup->gameObject()->AddComponent<Engine::LayoutElement>();
  element->minHeight(50);
  popup->sizeDelta({100, 300});
  popup->pivot({0.5f, 0.25f});
  controller->AddStateMachineBehaviour<Faulty>(open);
  controller->AddStateMachineBehaviour<FollowHeight>(open);
  Animator* animator = Attach();
  animator->SetBool("isOpen", true);
  rt.Frame(kFrame);
  EXPECT_FLOAT_EQ(element->minHeight(), 75.0f);
  rt.Frame(kFrame);
  animator->SetBool("isOpen", false);
  rt.Frame(kFrame);
  const std::vector<std::string> expected = {"enter Open", "update Open", "update Open", "exit Open"};
  EXPECT_EQ(Calls(), expected);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "a behaviour of state 'Open' failed: broken"), 2) << log.Dump();
}

TEST_F(AnimatorScene, AMissingTargetIsReportedOnceAndTheOtherPropertiesStillMove) {
  Engine::LogCapture log;
  controller->state(open).changes.push_back({"Panel/Missing", AnimatedProperty::Alpha, {1, 0, 0, 0}});
  Animator* animator = Attach();
  animator->SetBool("isOpen", true);
  rt.Frames(6, kFrame);
  ExpectPanelAt(1.0f, "open");
  animator->SetBool("isOpen", false);
  rt.Frames(6, kFrame);
  animator->SetBool("isOpen", true);
  rt.Frames(6, kFrame);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "finds nothing with Alpha at 'Panel/Missing'"), 1) << log.Dump();
}

}  // namespace
