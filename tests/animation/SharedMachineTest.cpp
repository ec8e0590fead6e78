// One machine (or timeline) asset used by many players: copies of an object template, each
// animating its own objects, with its own state behaviours and parameter values.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::AnimatedProperty;
using Engine::AnimatedPropertyKind;
using Engine::Animator;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorControllerParameterType;
using Engine::GameObject;
using Engine::PropertyChange;

// A change of 0.2 s needs four of these frames; tests that want it finished run five.
constexpr double kFrame = 0.05;

// Takes the whole property, so a target can be given by object reference or by path below the
// animator. The linear curve makes progress equal to elapsed time over duration.
PropertyChange Change(AnimatedProperty p_property, Engine::AnimatedValue p_value, float p_duration) {
  PropertyChange change;
  change.property = std::move(p_property);
  change.value = p_value;
  change.duration = p_duration;
  change.curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  return change;
}

// Remembers the object of the animator that entered its state, and counts its own updates.
class Keeper : public Engine::PerAnimatorBehaviour<Keeper> {
 public:
  void OnStateEnter(Animator& p_animator, const Engine::AnimatorStateInfo&, int) override {
    owner = p_animator.gameObject();
  }
  void OnStateUpdate(Animator& p_animator, const Engine::AnimatorStateInfo&, int) override {
    // If two animators shared one instance, the later one to enter would overwrite the owner and
    // the earlier one's updates would no longer count.
    if (p_animator.gameObject() == owner) ++updates;
  }
  GameObject* owner = nullptr;
  int updates = 0;
};

// Has no owner check, so its total grows with any update call it gets. With a step of 2, sharing
// between animators would show up as a total that is too high.
class Counter : public Engine::StateMachineBehaviour {
 public:
  explicit Counter(int p_step) : step(p_step) {}
  void OnStateUpdate(Animator&, const Engine::AnimatorStateInfo&, int) override { total += step; }
  int step;
  int total = 0;
};

// A host row: a "Row" with a "Badge" image below a "Frame"; its machine highlights the badge
// (fill 0 to 1) and the row's own image (alpha 1 to 0.5). Like a template that made its machine
// with the first copy, the badge is given as a reference to that copy's object; the row's own
// image by path.
struct SharedMachine : ::testing::Test {
  // First member, so the runtime is ready before the canvas is created and is destroyed last.
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  AnimatorController controller;
  // The builder captures the fixture and runs on each Instantiate, so copies are made by building
  // a new row, all of them using the fixture's one machine.
  Engine::ObjectTemplate rowTemplate{[this](Engine::Transform* p_parent) { return BuildRow(p_parent); }};

  GameObject* BuildRow(Engine::Transform* p_parent) {
    Engine::RectTransform* row =
        Engine::CreateUiObject("Row", p_parent->gameObject()->GetComponent<Engine::RectTransform>());
    row->gameObject()->AddComponent<Engine::Image>();
    Engine::RectTransform* frame = Engine::CreateUiObject("Frame", row);
    Engine::CreateUiObject("Badge", frame)->gameObject()->AddComponent<Engine::Image>()->fillAmount(0);
    // Only the first row fills the machine; later rows find its states and just use it. It stays
    // filled when the first row is destroyed.
    if (controller.states.empty()) {
      controller.AddParameter("isSelected", AnimatorControllerParameterType::Bool);
      controller.AddParameter("count", AnimatorControllerParameterType::Int, 3);
      controller.AddState("Idle");
      // Points at the badge of the row being built, the first one. For another row's animator this
      // object is the wrong one, and the matching badge below its own row has to be found instead.
      AnimatedProperty badge{frame->transform()->Find("Badge")->gameObject(), AnimatedPropertyKind::FillAmount};
      // The empty path stands for the animator's own object, here the row with its image.
      controller.AddState("Selected").motion = {
          Change(badge, {1}, 0.2f), Change(AnimatedProperty::Below("", AnimatedPropertyKind::Alpha), {0.5f}, 0.2f)};
      controller.AddTransition("Idle", "Selected", {{AnimatorConditionMode::If, "isSelected", 0}});
      controller.AddTransition("Selected", "Idle", {{AnimatorConditionMode::IfNot, "isSelected", 0}});
    }
    // Added last, when the children exist and the machine has its states.
    row->gameObject()->AddComponent<Animator>()->runtimeAnimatorController(&controller);
    return row->gameObject();
  }
  GameObject* Copy() { return rowTemplate.Instantiate(canvas->transform()); }
  // Finds the badge by names, so it works only while the frame is still called "Frame".
  static Engine::Image* Badge(GameObject* p_row) {
    return p_row->transform()->Find("Frame")->Find("Badge")->gameObject()->GetComponent<Engine::Image>();
  }
  static Animator* AnimatorOf(GameObject* p_row) { return p_row->GetComponent<Animator>(); }
};

// Selects one copy at a time and checks that the others keep their values, including for a copy
// made after the first is destroyed.
TEST_F(SharedMachine, EachCopyOfATemplateAnimatesOnlyItsOwnObjectsEvenOnceTheFirstCopyIsGone) {
  GameObject* first = Copy();
  GameObject* second = Copy();
  rt.Frame(kFrame);
  AnimatorOf(second)->SetBool("isSelected", true);
  rt.Frames(5, kFrame);
  EXPECT_FLOAT_EQ(Badge(second)->fillAmount(), 1);
  EXPECT_FLOAT_EQ(second->GetComponent<Engine::Image>()->color().a, 0.5f);
  EXPECT_FLOAT_EQ(Badge(first)->fillAmount(), 0);
  EXPECT_FLOAT_EQ(first->GetComponent<Engine::Image>()->color().a, 1);

  // The machine's badge reference now points at an object that is gone. The frame lets the
  // destruction happen before the third copy is made, so that copy depends on what was recorded
  // about the badge's place.
  GameObject::Destroy(first);
  rt.Frame(kFrame);
  GameObject* third = Copy();
  rt.Frame(kFrame);
  AnimatorOf(third)->SetBool("isSelected", true);
  // Two frames are 0.1 of 0.2 s, so the third badge is half filled while the second stays full.
  rt.Frames(2, kFrame);
  EXPECT_NEAR(Badge(third)->fillAmount(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(Badge(second)->fillAmount(), 1);
  // Sends one animator back to Idle while the other is in mid-change; the third must go on to 1
  // regardless.
  AnimatorOf(second)->SetBool("isSelected", false);
  rt.Frames(2, kFrame);
  EXPECT_FLOAT_EQ(Badge(third)->fillAmount(), 1);
  EXPECT_TRUE(AnimatorOf(third)->GetCurrentAnimatorStateInfo().IsName("Selected"));
  EXPECT_TRUE(AnimatorOf(second)->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

// Uses a single row, so the machine's reference is to this row's own badge and can still lead to
// it when the path no longer does.
TEST_F(SharedMachine, ATargetRenamedAfterItsPathWasTakenIsFoundAgainByItsReference) {
  GameObject* row = Copy();
  rt.Frame(kFrame);
  AnimatorOf(row)->SetBool("isSelected", true);
  // The first run completes under the old name, so the path has been used before the rename.
  rt.Frames(5, kFrame);
  AnimatorOf(row)->SetBool("isSelected", false);
  rt.Frames(5, kFrame);
  // Idle has no changes and would leave the badge at 1. Moving it to 0.3 makes the final 1 proof
  // that the second run reached it.
  Badge(row)->fillAmount(0.3f);
  row->transform()->Find("Frame")->gameObject()->name("Frame of PS5 in the living room");
  AnimatorOf(row)->SetBool("isSelected", true);
  rt.Frames(5, kFrame);
  // Goes by child index because the frame no longer answers to its old name.
  EXPECT_FLOAT_EQ(row->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<Engine::Image>()->fillAmount(),
                  1);
}

TEST_F(SharedMachine, TwoAnimatorsOnOneMachineKeepTheirOwnBehavioursAndParameters) {
  auto prototype = std::make_shared<Keeper>();
  Engine::AnimatorState* selected = nullptr;
  // The first copy has to be made before the search below, since building it is what creates the
  // states.
  GameObject* first = Copy();
  for (auto& state : controller.states) {
    // The pointer stays good when the second copy is made, because BuildRow adds no states to a
    // filled machine.
    if (state.name == "Selected") selected = &state;
  }
  ASSERT_NE(selected, nullptr);
  // One behaviour is added as a ready instance, the other by type and constructor argument; both
  // ways must give each animator its own. Both come before the first frame, so the first row gets
  // them too.
  selected->behaviours.push_back(prototype);
  selected->AddBehaviour<Counter>(2);
  GameObject* second = Copy();
  rt.Frame(kFrame);

  AnimatorOf(first)->SetBool("isSelected", true);
  AnimatorOf(first)->SetInteger("count", 7);
  // The first row runs these three frames alone and two more with the second, which gives 5
  // updates against 2.
  rt.Frames(3, kFrame);
  AnimatorOf(second)->SetBool("isSelected", true);
  rt.Frames(2, kFrame);

  auto* firstKeeper = AnimatorOf(first)->GetBehaviour<Keeper>();
  auto* secondKeeper = AnimatorOf(second)->GetBehaviour<Keeper>();
  ASSERT_NE(firstKeeper, nullptr);
  ASSERT_NE(secondKeeper, nullptr);
  EXPECT_NE(firstKeeper, secondKeeper);
  // The instance added to the state serves as a pattern; its owner is still null below, so no
  // animator ever entered with it.
  EXPECT_NE(firstKeeper, prototype.get());
  EXPECT_EQ(firstKeeper->owner, first);
  EXPECT_EQ(secondKeeper->owner, second);
  EXPECT_EQ(firstKeeper->updates, 5);
  EXPECT_EQ(secondKeeper->updates, 2);
  EXPECT_EQ(prototype->owner, nullptr);
  // Five updates of step 2 make 10, and two make 4.
  EXPECT_EQ(AnimatorOf(first)->GetBehaviour<Counter>()->total, 10);
  EXPECT_EQ(AnimatorOf(second)->GetBehaviour<Counter>()->total, 4);

  EXPECT_EQ(AnimatorOf(first)->GetInteger("count"), 7);
  // The first row's 7 has not reached the second, which still reads the machine's default.
  EXPECT_EQ(AnimatorOf(second)->GetInteger("count"), 3);
  AnimatorOf(second)->SetBool("isSelected", false);
  rt.Frame(kFrame);
  EXPECT_TRUE(AnimatorOf(first)->GetBool("isSelected"));
  EXPECT_TRUE(AnimatorOf(first)->GetCurrentAnimatorStateInfo().IsName("Selected"));
  EXPECT_TRUE(AnimatorOf(second)->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

// Settings written to an animator must outlast being switched off, but must not carry over to a
// different machine.
TEST_F(SharedMachine, ParametersSurviveADisableAndAnotherMachineStartsFromItsDefaults) {
  GameObject* row = Copy();
  Animator* animator = AnimatorOf(row);
  rt.Frame(kFrame);
  animator->SetBool("isSelected", true);
  animator->SetInteger("count", 9);
  rt.Frames(5, kFrame);

  // The first pass switches off the component, the second the whole object, so that both routes
  // are covered.
  for (const bool byObject : {false, true}) {
    if (byObject) {
      row->SetActive(false);
    } else {
      animator->enabled(false);
    }
    EXPECT_FALSE(animator->isInitialized());
    // A frame passes while the animator is off, so the values are not merely read back before
    // anything could reset them.
    rt.Frame(kFrame);
    if (byObject) {
      row->SetActive(true);
    } else {
      animator->enabled(true);
    }
    EXPECT_TRUE(animator->isInitialized());
    EXPECT_TRUE(animator->GetBool("isSelected")) << "by object " << byObject;
    EXPECT_EQ(animator->GetInteger("count"), 9) << "by object " << byObject;
    // The state is checked after a frame, which gives the machine the chance to reach Selected
    // again from the kept parameter.
    rt.Frame(kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Selected")) << "by object " << byObject;
  }

  AnimatorController other;
  other.AddParameter("count", AnimatorControllerParameterType::Int, 1);
  other.AddState("Only");
  animator->runtimeAnimatorController(&other);
  // Both machines declare "count", yet the new one's default of 1 is read and not the 9 written
  // before.
  EXPECT_EQ(animator->GetInteger("count"), 1);
  EXPECT_FALSE(animator->HasParameter("isSelected"));
}

TEST(SharedMachineNames, ATargetWhoseNameASiblingSharesIsReportedAndNoCopyAnimatesAnother) {
  Testing::TestRuntime rt;
  Engine::LogCapture log;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  AnimatorController controller;
  controller.AddState("Lit");
  // Two dots of one name in each row; the machine was made with the second dot of the first row.
  const auto row = [&](const char* p_name) {
    Engine::RectTransform* rect = Engine::CreateUiObject(p_name, canvas->rectTransform());
    Engine::CreateUiObject("Dot", rect)->gameObject()->AddComponent<Engine::Image>();
    Engine::CreateUiObject("Dot", rect)->gameObject()->AddComponent<Engine::Image>();
    return rect->gameObject();
  };
  GameObject* first = row("First");
  GameObject* second = row("Second");
  const auto dot = [](GameObject* p_row, int p_index) {
    return p_row->transform()->GetChild(p_index)->gameObject()->GetComponent<Engine::Image>();
  };
  // The motion refers directly to the second dot of the first row. By name alone it can't be told
  // from its sibling, so for the second row there is no certain counterpart.
  controller.states[0].motion = {Change({dot(first, 1)->gameObject(), AnimatedPropertyKind::FillAmount}, {0.25f}, 0)};
  // The second row's animator is attached first, so its unclear target is met before the first row
  // has animated anything.
  second->AddComponent<Animator>()->runtimeAnimatorController(&controller);
  first->AddComponent<Animator>()->runtimeAnimatorController(&controller);
  rt.Frame(kFrame);
  EXPECT_GE(log.Count(Engine::LogLevel::Warning, "has a sibling of the same name"), 1) << log.Dump();
  EXPECT_FLOAT_EQ(dot(first, 1)->fillAmount(), 0.25f) << "the row it was made for still animates it";
  // Both dots are checked, since picking either of the two would be a wrong guess; an untouched
  // image has a fill amount of 1.
  for (const int i : {0, 1}) EXPECT_FLOAT_EQ(dot(second, i)->fillAmount(), 1) << "the other row leaves it alone";
  EXPECT_FLOAT_EQ(dot(first, 0)->fillAmount(), 1);
}

// The timeline counterpart of the row tests: the first copy makes the asset, and its track refers
// to that copy's light.
TEST(SharedTimeline, EachDirectorOfATemplateCopySwitchesItsOwnObjects) {
  Testing::TestRuntime rt;
  Engine::TimelineAsset asset;
  // Captures the asset by reference; later copies see its track and do not add another.
  Engine::ObjectTemplate flashTemplate{[&asset](Engine::Transform* p_parent) {
    GameObject* root = GameObject::Create("Flasher", p_parent);
    GameObject* light = GameObject::Create("Light", root->transform());
    light->SetActive(false);
    if (asset.activationTracks.empty()) {
      Engine::ActivationTrack track;
      track.target = light;
      track.clips = {{0.1, 0.3}};
      asset.activationTracks.push_back(std::move(track));
    }
    auto* director = root->AddComponent<Engine::PlayableDirector>();
    // Keeps the directors from starting by themselves, so only the one played below can switch a
    // light.
    director->playOnAwake(false);
    director->playableAsset(&asset);
    return root;
  }};
  GameObject* first = flashTemplate.Instantiate();
  GameObject* second = flashTemplate.Instantiate();
  rt.Frame();
  second->GetComponent<Engine::PlayableDirector>()->Play();
  // Brings the playback to 0.2 s, past the clip's start at 0.1. A director that used the track's
  // reference as it stands would light the first copy instead.
  rt.Frames(4, 0.05);
  EXPECT_TRUE(second->transform()->Find("Light")->gameObject()->activeSelf());
  EXPECT_FALSE(first->transform()->Find("Light")->gameObject()->activeSelf());
}

}  // namespace
