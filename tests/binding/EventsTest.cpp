/*
 * Checks how raised events reach their listeners: in which order, how often, and what happens when
 * the list changes in mid-raise, a listener throws, events call each other in a circle or a
 * participant is destroyed. Tests that wire listener components collect labels in one shared
 * vector and compare it after the raise, while the throw, branching-loop and self-destruction
 * tests use a plain listener that counts its calls. Later tests step frames to drive components
 * that raise events, let a linkable call its listed targets, and write to variables that raise an
 * event when their value changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "binding/events/GameEventListeners.h"
#include "binding/events/GameEventRaisers.h"
#include "binding/events/LinkableEvent.h"
#include "binding/events/OnChangeVariables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"
#include "tests/binding/KindCases.h"
#include "tests/support/TestRuntime.h"

namespace V = Haldor::DataAssets::Variables;
using Engine::Assets;
using Engine::GameObject;
using Haldor::Event::GameEvent;
using Haldor::Event::GameEventListener;

namespace {

// GoogleTest builds a new fixture for each test, so the event starts without listeners and the
// call list empty. The runtime is declared first because members are built in declaration order
// and the next one already creates an asset; it is also the last to be torn down.
class Events : public ::testing::Test {
 protected:
  // A listener component of that Order whose response notes its label; wired on an inactive
  // object so that it registers when the object is activated, as a loaded scene does.
  GameEventListener* Listener(GameEvent* p_event, int p_order, const std::string& p_label) {
    GameObject* object = GameObject::Create(p_label);
    object->SetActive(false);
    auto* listener = object->AddComponent<GameEventListener>();
    // The order is set before activation, so it is already in place when the listener joins the
    // event's list. The event may be null: the object then becomes active without standing in any
    // list, until a test assigns an event or calls the listener by other means.
    listener->order.Value(p_order);
    listener->Event(p_event);
    // The label is captured by copy, because the parameter is a reference that has ended by the
    // time a raise runs this response.
    listener->Responds.AddListener([this, p_label] { calls.push_back(p_label); });
    object->SetActive(true);
    return listener;
  }

  Testing::TestRuntime rt;
  GameEvent* event = Assets::Create<GameEvent>("Event");
  std::vector<std::string> calls;
};

TEST_F(Events, LowerOrderRespondsFirst) {
  // Registered as 2, 0, 1 so that neither the order of registration nor its reverse gives the
  // expected 0, 1, 2.
  Listener(event, 2, "two");
  Listener(event, 0, "zero");
  Listener(event, 1, "one");
  event->Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"zero", "one", "two"}));
}

TEST_F(Events, RegisteringTwiceKeepsOneEntryAndUnregisteringAStrangerChangesNothing) {
  GameEventListener* listener = Listener(event, 0, "a");
  // The helper has already registered this listener on activation, so this is the second
  // registration. A duplicate entry would show up both in the count and as a second "a" in the
  // calls.
  event->RegisterListener(listener);
  EXPECT_EQ(event->ListenerCount(), 1u);
  GameEventListener* stranger = Listener(nullptr, 0, "b");
  event->UnregisterListener(stranger);
  event->Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(Events, ADisabledListenerIsNotCalledUntilEnabledAgain) {
  GameEventListener* listener = Listener(event, 0, "a");
  listener->enabled(false);
  event->Raise();
  EXPECT_TRUE(calls.empty());
  // The raise made while the listener was disabled is not kept for it: enabling adds nothing to
  // the calls, and the next raise gives the single "a".
  listener->enabled(true);
  event->Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(Events, AnEventAssignedWhileDisabledIsJoinedOnEnable) {
  GameEventListener* listener = Listener(nullptr, 0, "a");
  listener->enabled(false);
  listener->Event(event);
  // Assigning the event only stores it while the component is disabled; the list is joined by the
  // enabling below.
  EXPECT_EQ(event->ListenerCount(), 0u);
  listener->enabled(true);
  event->Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(Events, AnEnabledListenerMovesToANewEvent) {
  GameEventListener* listener = Listener(event, 0, "a");
  auto* other = Assets::Create<GameEvent>("Other");
  // For an enabled listener the assignment itself leaves the old event and joins the new one, with
  // no need to disable and enable it in between.
  listener->Event(other);
  event->Raise();
  EXPECT_TRUE(calls.empty());
  other->Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(Events, AChainedEventIsRaisedInItsTurn) {
  auto* inner = Assets::Create<GameEvent>("Inner");
  Listener(inner, 0, "inner");
  Listener(event, -1, "before");
  Listener(event, 1, "after");
  // An event is itself a listener, so it can stand in another event's list. No order is set on it
  // here, and it is expected between -1 and 1, with its own listeners called before the outer walk
  // goes on to "after".
  event->RegisterListener(inner);
  event->Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "inner", "after"}));
}

TEST_F(Events, AListenerMayLeaveDuringTheRaiseAndTheOthersAreStillCalled) {
  GameEventListener* leaving = Listener(event, 1, "leaving");
  // This response is added after the one that notes the label, so "leaving" is still noted in the
  // raise in which it leaves. The first raise gives first, leaving, last; the second gives first,
  // last. If the removal shifted the walk, "last" would be skipped in the first raise.
  leaving->Responds.AddListener([&] { leaving->Event(nullptr); });
  Listener(event, 0, "first");
  Listener(event, 2, "last");
  event->Raise();
  event->Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "leaving", "last", "first", "last"}));
}

TEST_F(Events, ListenersRemovedDuringTheRaiseAreNotCalledAndAddedOnesWait) {
  GameEventListener* c = Listener(event, 2, "c");
  GameEventListener* d = Listener(event, 3, "d");
  // Order 1 would place it right after "a", ahead of the walk's position when it joins, so its
  // absence from the first raise shows that joining waits for the next raise and does not depend
  // on the order.
  GameEventListener* late = Listener(nullptr, 1, "late");
  Listener(event, 0, "a")->Responds.AddListener([&] {
    event->UnregisterListener(c);
    event->UnregisterListener(d);
    late->Event(event);
  });
  event->Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  calls.clear();
  // The response of "a" runs again here: c and d are already gone, and late is given the event it
  // already has. Neither changes the list, so late is called once.
  event->Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

TEST_F(Events, ADestroyedListenerIsDroppedNotCalled) {
  GameEventListener* listener = Listener(event, 0, "a");
  auto* plain = Assets::Create<GameEvent>("Plain");
  event->RegisterListener(plain);
  Engine::Object::Destroy(plain);  // an asset goes at once, without unregistering
  // Unlike the asset above, a scene object is destroyed at the end of the frame, hence the frame
  // before the raise.
  Engine::Object::Destroy(listener->gameObject());
  rt.Frame();
  event->Raise();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(event->ListenerCount(), 0u);
}

TEST_F(Events, AnEventLoopIsCutWithAnErrorLine) {
  auto* other = Assets::Create<GameEvent>("Other");
  event->RegisterListener(other);
  other->RegisterListener(event);
  // The capture has to exist before the raise whose lines it counts.
  Engine::LogCapture log;
  event->Raise();
  EXPECT_GE(log.Count(Engine::LogLevel::Error, "form a loop"), 1);
}

// A listener in plain code (no engine object): counts its calls, and throws while asked to,
// or once it has run away (a loop that is not bounded would otherwise never end).
struct CountingListener : Haldor::Event::IEventListener {
  // The order is fixed at construction, before registration, so the event can sort by it.
  explicit CountingListener(int p_order = 0) : order(p_order) {}
  int Order() const override { return order; }
  void OnEventRaised() override {
    // Counted before either throw, so a call that fails still counts; the totals expected below
    // rest on this.
    ++calls;
    if (throwing) throw std::runtime_error("a listener that fails");
    if (calls > kRunaway) throw std::runtime_error("the raise runs away");
    // The response is optional, and calling an empty std::function would throw
    // std::bad_function_call.
    if (onRaise) onRaise();
  }
  static constexpr int kRunaway = 10000;
  int order = 0;
  int calls = 0;
  bool throwing = false;
  std::function<void()> onRaise;
};

// Regression: the loop guard was raised and lowered by hand, so a listener that threw left it up,
// and after 32 throws the event was muted for good with a "loop" error.
TEST_F(Events, AListenerThatThrowsLeavesTheEventWorking) {
  CountingListener failing;
  failing.throwing = true;
  event->RegisterListener(&failing);
  Engine::LogCapture log;
  // Twice the depth limit, so a level left behind by each throw would use up the limit halfway
  // through. The exception is also expected to pass through Raise to the caller unchanged.
  for (int i = 0; i < 2 * GameEvent::kMaxRaiseDepth; ++i) EXPECT_THROW(event->Raise(), std::runtime_error);
  failing.throwing = false;
  event->Raise();
  // All the failing calls plus the one that succeeds: a raise cut by the loop guard would not have
  // reached the listener and would be missing from the sum.
  EXPECT_EQ(failing.calls, 2 * GameEvent::kMaxRaiseDepth + 1);
  EXPECT_FALSE(log.Contains("form a loop"));
  // The listener lives on this test's stack while the event belongs to the fixture and outlives
  // it, so it must leave the list before the scope ends.
  event->UnregisterListener(&failing);
}

// Regression: the depth bound was per event, so a branching loop (A raises B and C, both raise A)
// doubled at every turn and never ended.
TEST_F(Events, ABranchingLoopIsCutAfterAFewDozenStepsWithOneErrorLineNamingTheEvents) {
  auto* a = Assets::Create<GameEvent>("A");
  auto* b = Assets::Create<GameEvent>("B");
  auto* c = Assets::Create<GameEvent>("C");
  CountingListener counter(-1);  // called first at every raise of A
  a->RegisterListener(&counter);
  a->RegisterListener(b);
  a->RegisterListener(c);
  b->RegisterListener(a);
  c->RegisterListener(a);
  Engine::LogCapture log;
  EXPECT_NO_THROW(a->Raise());
  // The counter stands only in A's list, so its calls tell how many times A was walked. Without a
  // bound the 10001st call would throw, and the test would fail instead of hanging.
  EXPECT_LE(counter.calls, GameEvent::kMaxRaiseDepth);
  ASSERT_EQ(log.Count(Engine::LogLevel::Error, "form a loop"), 1);
  // Nothing orders B against C here, so the path that reaches the limit may run through either.
  EXPECT_TRUE(log.Contains("'A' -> 'C' -> 'A'") || log.Contains("'A' -> 'B' -> 'A'"));
  // The next raise is bounded the same way: nothing stays cut or counted.
  counter.calls = 0;
  EXPECT_NO_THROW(a->Raise());
  // More than one call means that the circle was entered again, not cut at the first step. The
  // capture still holds the first raise's line, so the total becomes two: one for each outermost
  // raise.
  EXPECT_GT(counter.calls, 1);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "form a loop"), 2);
  a->UnregisterListener(&counter);
}

// Regression: an event destroyed by one of its own listeners went on reading its freed list.
TEST_F(Events, AnEventDestroyedByItsOwnListenerEndsItsRaiseAndIsFreedAfterIt) {
  auto* doomed = Assets::Create<GameEvent>("Doomed");
  auto* outer = Assets::Create<GameEvent>("Outer");
  outer->RegisterListener(doomed);
  CountingListener destroyer(0);
  CountingListener later(1);
  destroyer.onRaise = [doomed] { Engine::Object::Destroy(doomed); };
  doomed->RegisterListener(&destroyer);
  doomed->RegisterListener(&later);
  // Raised from inside another event's raise and from inside itself: both walks stop.
  CountingListener again(-1);
  again.onRaise = [doomed, &again] {
    // Nests only once. Outer raises doomed; `again` comes first and raises doomed a second time;
    // in that inner walk `again` does nothing and destroyer destroys the event. The inner walk
    // stops before later, and the outer one stops before destroyer, which leaves destroyer at 1
    // and later at 0.
    if (again.calls == 1) doomed->Raise();
  };
  doomed->RegisterListener(&again);
  outer->Raise();
  EXPECT_EQ(destroyer.calls, 1);
  EXPECT_EQ(later.calls, 0) << "a destroyed event calls nobody more";
  EXPECT_EQ(Assets::Find<GameEvent>("Doomed"), nullptr) << "freed once its raise ended";
  outer->Raise();  // its entry now reads as empty and is dropped
  EXPECT_EQ(outer->ListenerCount(), 0u);
}

TEST_F(Events, ATypedListenerPassesItsParameterAsItIsAtTheCall) {
  GameObject* object = GameObject::Create("listener");
  auto* listener = object->AddComponent<Haldor::Event::GameEventFloatListener>();
  auto* variable = Assets::Create<V::FloatVariable>("Level");
  // The listener holds a reference to the variable and not a copy of its value, so each raise
  // reads what the variable holds then: 0.25, then 0.75.
  listener->Parameter = V::FloatReference(variable);
  listener->Event(event);
  std::vector<float> seen;
  listener->Responds.AddListener([&](float p_value) { seen.push_back(p_value); });
  variable->Value(0.25f);
  event->Raise();
  variable->Value(0.75f);
  event->Raise();
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f}));
}

TEST_F(Events, GameEventRaiseNRaisesOnceAFrameForItsIterations) {
  int raised = 0;
  Listener(event, 0, "a")->Responds.AddListener([&] { ++raised; });
  auto* raiser = GameObject::Create("raiser")->AddComponent<GameEventRaiseN>();
  raiser->GameEvent = event;
  // One raise a frame uses up one iteration: 3, 2, 1, 0. From the fourth frame on nothing is left
  // to raise, so the total stays at 3.
  raiser->Iteration = 3;
  std::vector<int> perFrame;
  for (int frame = 0; frame < 5; ++frame) {
    rt.Frame();
    perFrame.push_back(raised);
  }
  EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 3, 3, 3}));
  EXPECT_EQ(raiser->Iteration, 0);
}

TEST_F(Events, RaisersFireOnDisableOnDestroyAndEveryFrame) {
  auto* everyFrame = Assets::Create<GameEvent>("EveryFrame");
  Listener(event, 0, "life");
  Listener(everyFrame, 0, "frame");
  GameObject* object = GameObject::Create("raisers");
  object->AddComponent<GameEventRaiseOnDisable>()->GameEvent = event;
  object->AddComponent<GameEventRaiseOnDestroy>()->GameEvent = event;
  object->AddComponent<GameEventRaiseUpdate>()->GameEventUpdate = everyFrame;
  object->AddComponent<GameEventRaiseN>()->Iteration = 2;  // no event: raises nothing
  rt.Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"frame", "frame"}));
  calls.clear();
  // Deactivating raises at once, without a frame, and only the on-disable raiser answers; the
  // on-destroy one waits for the destruction.
  object->SetActive(false);
  EXPECT_EQ(calls, std::vector<std::string>{"life"});
  object->SetActive(true);
  Engine::Object::Destroy(object);
  // Destroy has only marked the object so far. Clearing here leaves just what the coming frame
  // produces: one update, then one "life" for the disabling and one for the destruction.
  calls.clear();
  rt.Frame();  // still updates this frame, then is disabled and destroyed at its end
  EXPECT_EQ(calls, (std::vector<std::string>{"frame", "life", "life"}));
}

TEST_F(Events, JobsDoTheirJobWhenRaisedEvenIfDisabled) {
  auto* target = Assets::Create<GameEvent>("Target");
  Listener(target, 0, "target");
  auto* job = GameObject::Create("job")->AddComponent<Haldor::Event::JobRaiseGameEvent>();
  job->gameEvent = target;
  // The job is registered by hand, so disabling it does not take it out of the list, and the raise
  // does not ask CanDo.
  event->RegisterListener(job);
  job->enabled(false);
  EXPECT_FALSE(job->CanDo());
  event->Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"target"});
}

TEST_F(Events, LinkableEventCallsTheHigherOrderFirstAndSkipsOthers) {
  auto* target = Assets::Create<GameEvent>("Target");
  Listener(target, 0, "job");
  auto* job = GameObject::Create("job")->AddComponent<Haldor::Event::JobRaiseGameEvent>();
  job->gameEvent = target;
  GameEventListener* listener = Listener(nullptr, 3, "listener");
  Haldor::Link::LinkableEvent linkable;
  // The object and the null entry have nothing to call and are passed over. The listener of order
  // 3 goes before the job, the reverse of a GameEvent, where the lower order responds first.
  linkable.links = {GameObject::Create("plain"), job, nullptr, listener};
  linkable.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"listener", "job"}));
  // The listener was last in the list and is now first: Raise sorts the links in place, so code
  // that relies on positions must not expect them to survive it.
  EXPECT_EQ(linkable.links[0], Engine::Ref<Engine::Object>(listener));
}

// The change test of each on-change kind: does writing `next` over `held` raise the event.
template <class TVariable>
struct ChangeCase {
  typename TVariable::ValueType held;
  typename TVariable::ValueType next;
  bool raises;
};

// Answers, case by case, whether the write raised the event. Event, variable and listener are new
// for each case, so no result depends on an earlier one.
template <class TVariable>
std::vector<bool> RaisesFor(const std::vector<ChangeCase<TVariable>>& p_cases) {
  std::vector<bool> out;
  for (const auto& change : p_cases) {
    auto* event = Assets::Create<GameEvent>("Changed");
    auto* variable = Assets::Create<TVariable>("Watched");
    // Written straight to the field, and before the event is attached, so that setting up the held
    // value cannot count as a change.
    variable->value = change.held;
    variable->OnValueChange = event;
    int raised = 0;
    auto* listener = GameObject::Create("listener")->AddComponent<GameEventListener>();
    listener->Event(event);
    listener->Responds.AddListener([&] { ++raised; });
    variable->Value(change.next);
    // A write that raised twice gives false as well, so a case expected to raise also proves that
    // it raises just once.
    out.push_back(raised == 1);
  }
  return out;
}
// Keeps the order of the cases, so a failed comparison shows by its position which case went
// wrong.
template <class TVariable>
std::vector<bool> Expected(const std::vector<ChangeCase<TVariable>>& p_cases) {
  std::vector<bool> out;
  for (const auto& change : p_cases) out.push_back(change.raises);
  return out;
}

TEST_F(Events, EachOnChangeKindUsesItsOwnChangeTest) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ChangeCase<V::BooleanOnChangeVariable>> booleans{{true, true, false}, {true, false, true}};
  const std::vector<ChangeCase<V::IntOnChangeVariable>> ints{{3, 3, false}, {3, 4, true}};
  // The results are those of a plain != on floats: NaN differs from itself, so writing it again
  // raises, while 0.0 and -0.0 compare equal and do not.
  const std::vector<ChangeCase<V::FloatOnChangeVariable>> floats{
      {1.0f, 1.0f, false}, {1.0f, 1.5f, true}, {kNaN, kNaN, true}, {0.0f, -0.0f, false}};
  const std::vector<ChangeCase<V::StringOnChangeVariable>> strings{
      {std::string("a"), std::string("a"), false}, {{}, std::string(), true}, {{}, {}, false}};
  // Colours are compared with a tolerance: a step of 0.001 in red raises, one of 0.000001 does
  // not, although the two floats differ. The last case shows that alpha counts too.
  const std::vector<ChangeCase<V::ColorOnChangeVariable>> colors{
      {Engine::Color{0.5f, 0.5f, 0.5f, 1}, Engine::Color{0.501f, 0.5f, 0.5f, 1}, true},
      {Engine::Color{0.5f, 0.5f, 0.5f, 1}, Engine::Color{0.500001f, 0.5f, 0.5f, 1}, false},
      {Engine::Color{0.5f, 0.5f, 0.5f, 1}, Engine::Color{0.5f, 0.5f, 0.5f, 0.99f}, true}};
  const std::vector<ChangeCase<V::TermOnChangeVariable>> terms{{Haldor::Term("A"), Haldor::Term("A"), false},
                                                               {Haldor::Term("A"), Haldor::Term("B"), true},
                                                               {{}, Haldor::Term(""), true}};
  EXPECT_EQ(RaisesFor(booleans), Expected(booleans));
  EXPECT_EQ(RaisesFor(ints), Expected(ints));
  EXPECT_EQ(RaisesFor(floats), Expected(floats));
  EXPECT_EQ(RaisesFor(strings), Expected(strings));
  EXPECT_EQ(RaisesFor(colors), Expected(colors));
  EXPECT_EQ(RaisesFor(terms), Expected(terms));

  Engine::Ref<Engine::Texture> texture = Assets::Create<Engine::Texture>("t", 1, 1);
  Engine::Ref<Engine::Texture> doomed = Assets::Create<Engine::Texture>("d", 1, 1);
  // The reference is kept after the object is gone. Written over an empty reference it is no
  // change, as both read as missing.
  Engine::Object::Destroy(doomed.Get());
  const std::vector<ChangeCase<V::TextureOnChangeVariable>> textures{
      {texture, texture, false}, {texture, {}, true}, {{}, doomed, false}};
  EXPECT_EQ(RaisesFor(textures), Expected(textures));
  Engine::Ref<Engine::Transform> place = GameObject::Create("place")->transform();
  const std::vector<ChangeCase<V::TransformOnChangeVariable>> transforms{{place, place, false}, {{}, place, true}};
  EXPECT_EQ(RaisesFor(transforms), Expected(transforms));
}

TEST_F(Events, OnChangeListenersReadTheNewValueAndNoEventMeansAPlainVariable) {
  auto* variable = Assets::Create<V::IntOnChangeVariable>("Count");
  variable->value = 3;
  variable->Value(4);  // no event yet: just stored
  EXPECT_EQ(variable->Value(), 4);
  variable->OnValueChange = event;
  std::vector<int> seen;
  auto* listener = GameObject::Create("listener")->AddComponent<GameEventListener>();
  listener->Event(event);
  // Reads the variable inside the response: seeing 5 and not 4 shows that the value is stored
  // before the event is raised. The write of 4 over 4 adds no entry.
  listener->Responds.AddListener([&] { seen.push_back(V::IntVariable::op_Implicit(variable)); });
  variable->Value(4);
  variable->Value(5);
  EXPECT_EQ(seen, std::vector<int>{5});
}

}  // namespace
