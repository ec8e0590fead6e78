/*
 * Registers three small scenes that record their hooks in one journal, then drives a test runtime
 * frame by frame to check loading, object lifetime and lookup. Scene builders, behaviour hooks and
 * the active-scene event append to shared vectors, so a test can compare their order across
 * sources. Loads requested between frames take effect during the next Frame() call, which is why
 * the tests step a frame before they look at the result.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "tests/engine/Recorder.h"
#include "tests/support/TestRuntime.h"

using Engine::GameObject;
using Engine::Object;
using Engine::Ref;
using Engine::Scene;
using Engine::SceneManager;
using Testing::Journal;
using Testing::Recorder;

namespace {

class Scenes : public ::testing::Test {
 protected:
  // Registration order gives the build indices: First is 0, Second 1 and Third 2. The runtime
  // member already exists when this body runs.
  Scenes() {
    // Each scene holds one recorder on an object named after the scene.
    for (const char* name : {"First", "Second", "Third"}) {
      SceneManager::RegisterScene(name, [this](Scene& p_scene) {
        auto* recorder = GameObject::Create(p_scene.name())->AddComponent<Recorder>();
        recorder->journal = &journal;
        // Set after AddComponent returns, so the 42 seen in Awake proves that Awake waits until
        // the builder has wired the object.
        recorder->wiredValue = 42;
        // Noted when the builder runs, not at registration, so a scene that was requested but
        // never built leaves no entry.
        built.push_back(p_scene.name());
      });
    }
    changes = Engine::Subscription<Scene, Scene>(SceneManager::activeSceneChanged(),
                                                 [this](const Scene& p_old, const Scene& p_new) {
                                                   journal.push_back("changed " + p_old.name() + " -> " + p_new.name());
                                                 });
  }
  Journal journal;  // outlives the runtime, whose teardown still reports hooks
  std::vector<std::string> built;
  Testing::TestRuntime rt;
  // Declared after the runtime, so it is destroyed first; its handler uses the journal through the
  // fixture.
  Engine::Subscription<Scene, Scene> changes;
};

TEST_F(Scenes, StartLoadsBuildIndexZeroAndWiringPrecedesAwake) {
  rt.runtime->Start();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  EXPECT_EQ(SceneManager::SceneNameByBuildIndex(2), "Third");
  EXPECT_EQ(SceneManager::SceneNameByBuildIndex(3), "");
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  auto* recorder = Object::FindObjectOfType<Recorder>();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->valueSeenInAwake, 42);
  // The first load has no previous scene: the old name is empty, which leaves two spaces after
  // "changed".
  EXPECT_EQ(journal, (Journal{"First.Awake", "First.OnEnable", "changed  -> First"}));
}

TEST_F(Scenes, LoadSceneIsDeferredToTheEndOfTheFrame) {
  rt.runtime->Start();
  rt.Frame();
  // A Ref can still be asked whether its target is gone after the load destroys it; a raw pointer
  // would dangle.
  Ref<Recorder> first = Object::FindObjectOfType<Recorder>();
  journal.clear();
  SceneManager::LoadScene("Second");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  EXPECT_FALSE(first.IsMissing());
  rt.Frame();
  EXPECT_TRUE(first.IsMissing());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
  // The frame first runs First's ordinary hooks, so only the last five entries belong to the
  // switch. The old scene is torn down before the new one awakes, and the event comes last.
  const Journal tail(journal.end() - 5, journal.end());
  EXPECT_EQ(tail, (Journal{"First.OnDisable", "First.OnDestroy", "Second.Awake", "Second.OnEnable",
                           "changed First -> Second"}));
  rt.Frame();
  EXPECT_EQ(journal.back(), "Second.OnGUI");
}

TEST_F(Scenes, TheLastRequestOfAFrameWins) {
  rt.runtime->Start();
  SceneManager::LoadScene("Second");
  SceneManager::LoadScene("Third");
  rt.Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Third");
  // Second is missing here because its builder never ran: the later request replaced it before the
  // frame ended.
  EXPECT_EQ(built, (std::vector<std::string>{"First", "Third"}));
}

TEST_F(Scenes, AnUnknownSceneIsRefusedWithAnError) {
  Engine::LogCapture log;
  rt.runtime->Start();
  SceneManager::LoadScene("Nowhere");
  rt.Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "'Nowhere' couldn't be loaded"), 1);
}

TEST_F(Scenes, KeptObjectsAndTheirChildrenOutliveLoads) {
  rt.runtime->Start();
  GameObject* kept = GameObject::Create("Kept");
  GameObject* child = GameObject::Create("KeptChild", kept->transform());
  auto* recorder = child->AddComponent<Recorder>();
  Object::DontDestroyOnLoad(child);  // moves the whole hierarchy from its root
  Ref<Recorder> ref = recorder;
  SceneManager::LoadScene("Second");
  rt.Frame();
  SceneManager::LoadScene("Third");
  rt.Frame();
  ASSERT_FALSE(ref.IsMissing());
  EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(child->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 2u);  // Third's and the kept one
}

TEST_F(Scenes, RootsAndSearchesSeeActiveObjectsUnlessAskedForInactiveOnes) {
  rt.runtime->Start();
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<Recorder>();
  GameObject::Create("Child", hidden->transform());
  hidden->SetActive(false);
  std::vector<std::string> roots;
  for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects()) roots.push_back(root->name());
  // The inactive root is listed without any flag, unlike in the searches below; Child is left out
  // because it has a parent.
  EXPECT_EQ(roots, (std::vector<std::string>{"First", "Hidden"}));
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_NE(GameObject::Find("First"), nullptr);
}

}  // namespace
