/*
 * Checks when the runtime calls the hooks of its behaviours, from waking through the phases of a
 * frame to focus changes, quitting and destruction, and when key reports become visible. Recorder
 * components write entries such as "A.Update" into the journal of the fixture, and the tests step
 * the runtime with rt.Frame() and compare the entries or count them. Clearing the journal between
 * steps limits the next check to what happened since. Activation takes effect at once, whereas
 * destruction, focus, quit and key changes wait for a Frame call.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "tests/engine/Recorder.h"
#include "tests/support/TestRuntime.h"

using Engine::GameObject;
using Engine::Ref;
using Testing::Journal;
using Testing::Recorder;

namespace {

class LifeCycle : public ::testing::Test {
 protected:
  Recorder* Add(GameObject* p_object, std::string p_label = {}) {
    auto* recorder = p_object->AddComponent<Recorder>();
    recorder->journal = &journal;
    recorder->label = std::move(p_label);
    return recorder;
  }
  // AddComponent wakes the recorder before the journal is set: wire first on an inactive object.
  Recorder* AddWired(GameObject* p_object, const std::string& p_label = {}) {
    const bool wasActive = p_object->activeSelf();
    p_object->SetActive(false);
    auto* recorder = Add(p_object, p_label);
    // On an object that was active, this is the call that runs Awake and OnEnable, now with the
    // journal in place. One that was inactive stays so, and its hooks wait for a later activation.
    p_object->SetActive(wasActive);
    return recorder;
  }
  Journal journal;  // outlives the runtime, whose teardown still reports hooks
  Testing::TestRuntime rt;
};

TEST_F(LifeCycle, HooksRunInFrameOrderAcrossBehaviours) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  AddWired(a);
  AddWired(b);
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  journal.clear();
  rt.Frame();
  // Each phase goes through both behaviours before the next phase begins, so B.Update comes ahead
  // of A.LateUpdate. Start belongs to the first frame alone, which the second comparison shows by
  // its absence.
  EXPECT_EQ(journal, (Journal{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnGUI",
                              "B.OnGUI"}));
  journal.clear();
  rt.Frame();
  EXPECT_EQ(journal, (Journal{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
}

TEST_F(LifeCycle, InactiveObjectWakesOnFirstActivationAndStartsTheFrameAfter) {
  GameObject* object = GameObject::Create("O");
  object->SetActive(false);
  Add(object);
  rt.Frame();
  EXPECT_TRUE(journal.empty());
  object->SetActive(true);
  EXPECT_EQ(journal, (Journal{"O.Awake", "O.OnEnable"}));
  rt.Frame();
  // Entries 0 and 1 are the Awake and OnEnable written by the activation, so index 2 is the first
  // hook of the frame.
  EXPECT_EQ(journal.at(2), "O.Start");
  // Switching the object off and on again repeats OnEnable but not Awake: two of the former, one
  // of the latter.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "O.Awake"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "O.OnEnable"), 2);
}

TEST_F(LifeCycle, DisabledBehaviourGetsNoUpdateAndStartsWhenEnabled) {
  GameObject* object = GameObject::Create("O");
  Recorder* recorder = AddWired(object);
  // Disabled before its first frame, the behaviour hears OnDisable immediately while its Start
  // stays pending. The two frames add nothing, and Start comes in the first frame after enabling.
  recorder->enabled(false);
  rt.Frames(2);
  EXPECT_EQ(journal, (Journal{"O.Awake", "O.OnEnable", "O.OnDisable"}));
  EXPECT_FALSE(recorder->isActiveAndEnabled());
  journal.clear();
  recorder->enabled(true);
  rt.Frame();
  EXPECT_EQ(journal, (Journal{"O.OnEnable", "O.Start", "O.Update", "O.LateUpdate", "O.OnGUI"}));
}

TEST_F(LifeCycle, ParentDeactivationReachesChildren) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  AddWired(child);
  journal.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // The parent carries no recorder, so the child's OnDisable is the sole entry. The child's own
  // flag stays true; only its state in the hierarchy follows the parent.
  EXPECT_EQ(journal, (Journal{"C.OnDisable"}));
  rt.Frame();
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(LifeCycle, DestroyIsDeferredToTheEndOfTheFrameChildrenFirst) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  AddWired(parent);
  Recorder* childRecorder = AddWired(child);
  // The raw pointers must not be used once the objects are destroyed; a Ref can still be asked
  // whether its target is gone.
  Ref<GameObject> parentRef = parent;
  Ref<Recorder> childRef = childRecorder;
  rt.Frame();
  journal.clear();

  // Destroys the parent from inside the child's own update, so the running behaviour is itself
  // among those to go. Both must live until the frame is over.
  childRecorder->onUpdate = [&] { Engine::Object::Destroy(parent); };
  rt.Frame();
  EXPECT_TRUE(parentRef.IsMissing());
  EXPECT_TRUE(childRef.IsMissing());
  // The whole frame ran for both; then every behaviour was disabled before any was destroyed.
  const Journal tail(journal.end() - 4, journal.end());
  EXPECT_EQ(tail, (Journal{"C.OnDisable", "P.OnDisable", "C.OnDestroy", "P.OnDestroy"}));
  // OnGUI comes after Update, so this entry shows that the parent still ran its later phases after
  // Destroy was called on it.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "P.OnGUI"), journal.end());
}

TEST_F(LifeCycle, NeverAwokenBehaviourHearsNoOnDestroy) {
  GameObject* object = GameObject::Create("O");
  object->SetActive(false);
  Add(object);
  // The journal is already wired, so an OnDestroy would be recorded. The object was never active,
  // Awake never ran, and the journal has to stay empty.
  Engine::Object::Destroy(object);
  rt.Frame();
  EXPECT_TRUE(journal.empty());
}

TEST_F(LifeCycle, DestroyingOneComponentLeavesTheObject) {
  GameObject* object = GameObject::Create("O");
  Recorder* recorder = AddWired(object);
  Engine::Object::Destroy(recorder);
  rt.Frame();
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(journal.back(), "O.OnDestroy");
  Ref<GameObject> ref = object;
  // Only the component goes at the end of the frame; the object that held it lives on.
  EXPECT_FALSE(ref.IsMissing());
}

TEST_F(LifeCycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Engine::LogCapture log;
  GameObject* object = GameObject::Create("A");
  Recorder* thrower = AddWired(object);
  AddWired(GameObject::Create("B"));
  thrower->onUpdate = [] { throw std::runtime_error("boom in update"); };
  rt.Frames(2);
  // One log entry per frame: throwing does not disable the behaviour, which is updated again in
  // the second frame and still gets its LateUpdate in both.
  EXPECT_EQ(log.Count(Engine::LogLevel::Exception, "boom in update"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B.Update"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.LateUpdate"), 2);
}

TEST_F(LifeCycle, ComponentAddedDuringUpdateStartsNextFrame) {
  GameObject* object = GameObject::Create("A");
  Recorder* first = AddWired(object);
  rt.Frame();
  first->onUpdate = [&] {
    first->onUpdate = nullptr;
    Add(GameObject::Create("N"));
  };
  journal.clear();
  rt.Frame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "N.Update"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "N.Start"), 0);
  journal.clear();
  rt.Frame();
  // Add sets the journal after AddComponent has woken the recorder, so N's Awake and OnEnable go
  // unrecorded and Start is its first entry.
  EXPECT_EQ(journal.at(0), "N.Start");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "N.Update"), 1);
}

TEST_F(LifeCycle, FocusChangesArriveOnceAtTheStartOfTheNextFrame) {
  AddWired(GameObject::Create("O"));
  rt.Frame();
  journal.clear();
  Engine::Application::ReportFocus(false);
  Engine::Application::ReportFocus(false);
  EXPECT_TRUE(journal.empty());
  rt.Frame();
  // Index 0 places the focus hook ahead of the frame's updates. The two equal reports made before
  // the frame collapse into one call.
  EXPECT_EQ(journal.at(0), "O.Focus(false)");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "O.Focus(false)"), 1);
  EXPECT_FALSE(Engine::Application::isFocused());
}

TEST_F(LifeCycle, QuitDeliversOnApplicationQuitAtTheEndOfTheFrame) {
  AddWired(GameObject::Create("O"));
  rt.Frame();
  journal.clear();
  Engine::Application::Quit();
  // Quit only files a request: the coming frame still runs, O.Quit is its last entry, and HasQuit
  // turns true after that.
  EXPECT_FALSE(rt.runtime->HasQuit());
  rt.Frame();
  EXPECT_EQ(journal.back(), "O.Quit");
  EXPECT_TRUE(rt.runtime->HasQuit());
}

TEST(Input, KeyHeldPressedAndReleased) {
  Testing::TestRuntime rt;
  using Engine::Input;
  using Engine::KeyCode;
  Input::ReportKey(KeyCode::Escape, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));  // takes effect with the next frame
  rt.Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // With no new report the key stays held, but GetKeyDown was true for the single frame in which
  // the press arrived.
  rt.Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Input::ReportKey(KeyCode::Escape, false);
  rt.Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  // The release also waits for a frame, which then reports GetKeyUp while GetKey is already false.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

}  // namespace
