/*
 * Checks how a singleton component is found, created, registered and lost, using two small types
 * derived from the base. A component registers itself when it awakes, if the place is free.
 * Reading the instance returns the registered one, or else searches the loaded objects and creates
 * one if there is none. The tests add, destroy and read instances and pass a frame wherever a
 * destruction must take effect.
 */
#include <gtest/gtest.h>

#include "app/ComponentSingleton.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace SingletonTests {

class Pairing final : public ComponentSingleton<Pairing> {
 public:
  void Awake() override {
    // The override hides the base version, which does the registering, so it has to be called
    // explicitly.
    ComponentSingleton<Pairing>::Awake();
    ++awakes;
  }
  int awakes = 0;
};

class Kept final : public ComponentSingleton<Kept> {
 public:
  void Awake() override {
    ComponentSingleton<Kept>::Awake();
    // Called from Awake, so the object is already kept when the first read of the instance
    // returns.
    KeepAcrossScenes();
  }
};

}  // namespace SingletonTests

namespace {

using Engine::GameObject;
using Engine::Ref;
using SingletonTests::Kept;
using SingletonTests::Pairing;

TEST(ComponentSingleton, CreatesANamedObjectWhenNoneIsLoadedAndReusesIt) {
  Testing::TestRuntime rt;
  EXPECT_FALSE(Pairing::HasInstance());
  EXPECT_EQ(Engine::Object::FindObjectsOfType<Pairing>().size(), 0u);  // HasInstance did not create
  Pairing* instance = Pairing::Instance();
  ASSERT_NE(instance, nullptr);
  // The created object is named after the type without its namespace.
  EXPECT_EQ(instance->gameObject()->name(), "~Pairing");
  EXPECT_EQ(instance->awakes, 1);
  EXPECT_TRUE(Pairing::HasInstance());
  EXPECT_EQ(Pairing::Instance(), instance);
  EXPECT_EQ(Engine::Object::FindObjectsOfType<Pairing>().size(), 1u);
}

TEST(ComponentSingleton, TheFirstCreatedRegistersItselfAndASecondStaysUnregistered) {
  Testing::TestRuntime rt;
  auto* first = GameObject::Create("First")->AddComponent<Pairing>();
  EXPECT_TRUE(Pairing::HasInstance());
  auto* second = GameObject::Create("Second")->AddComponent<Pairing>();
  EXPECT_EQ(Pairing::Instance(), first);
  Ref<Pairing> secondRef = second;
  rt.Frame();
  // A second instance is merely not registered; it is still alive after a frame.
  EXPECT_FALSE(secondRef.IsMissing());
}

TEST(ComponentSingleton, DuplicatesFoundByASearchAreReportedAndTheFirstIsUsed) {
  Testing::TestRuntime rt;
  auto* registered = GameObject::Create("A")->AddComponent<Pairing>();
  auto* b = GameObject::Create("B")->AddComponent<Pairing>();
  GameObject::Create("C")->AddComponent<Pairing>();
  // Destroys only the registered one, which leaves two unregistered instances for the search to
  // find.
  Engine::Object::Destroy(registered);
  rt.Frame();
  ASSERT_FALSE(Pairing::HasInstance());

  Engine::LogCapture log;
  // The search picks the older of the two, and reports the surplus once.
  EXPECT_EQ(Pairing::Instance(), b);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                      "Something went wrong - there should never be more than one instance of SingletonTests.Pairing"),
            1);
  EXPECT_EQ(Pairing::Instance(), b);  // registered now: no second search, no second line
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(ComponentSingleton, AfterTheInstanceIsDestroyedTheNextReadSearchesAgain) {
  Testing::TestRuntime rt;
  Pairing* created = Pairing::Instance();
  Engine::Object::Destroy(created->gameObject());
  rt.Frame();
  EXPECT_FALSE(Pairing::HasInstance());
  Pairing* again = Pairing::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject()->name(), "~Pairing");
}

TEST(ComponentSingleton, KeepAcrossScenesKeepsTheInstanceThroughLoads) {
  Testing::TestRuntime rt;
  // Two scenes are needed: the instance is made while the first is active, and loading the other
  // would destroy an ordinary object.
  Engine::SceneManager::RegisterScene("One", [](Engine::Scene&) {});
  Engine::SceneManager::RegisterScene("Two", [](Engine::Scene&) {});
  rt.runtime->Start();
  Ref<Kept> kept = Kept::Instance();
  Engine::SceneManager::LoadScene("Two");
  rt.Frame();
  ASSERT_FALSE(kept.IsMissing());
  EXPECT_EQ(kept->gameObject()->scene().name(), "DontDestroyOnLoad");
}

TEST(ComponentSingleton, TheInstanceDestroysItselfWhenTheAppQuits) {
  Testing::TestRuntime rt;
  Ref<Pairing> instance = Pairing::Instance();
  rt.Frame();
  Engine::Application::Quit();
  // The shutdown is handled in the frame after the request, and the instance is gone by its end.
  rt.Frame();
  EXPECT_TRUE(instance.IsMissing());
}

}  // namespace
