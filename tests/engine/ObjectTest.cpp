/*
 * Exercises the engine's object layer inside a TestRuntime, whose clock and frames the tests move
 * by hand. Each test builds its own runtime first, because GameObject, Assets, Time and
 * Application are reached through static calls that work on the current one. Destruction is
 * watched through Ref, which reads missing once its target is gone: a GameObject goes at the end
 * of a frame, an asset at once. Refused operations are checked twice, by the state they leave
 * unchanged and by the one error they log.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/engine/Recorder.h"
#include "tests/support/TestRuntime.h"

using Engine::GameObject;
using Engine::Object;
using Engine::Ref;

namespace {

// The default level differs from the 0.25 set on "Music", so finding the wrong asset would show.
struct Volume final : Engine::DataAsset {
  float level = 0.5f;
};

TEST(Objects, RefReadsMissingOnlyOnceTheObjectIsDestroyed) {
  Testing::TestRuntime rt;
  GameObject* object = GameObject::Create("O");
  Ref<GameObject> ref = object;
  // A component is destroyed with its object, so this reference must go missing although only the
  // object is passed to Destroy.
  Ref<Engine::Transform> transform = object->transform();
  Ref<GameObject> empty;
  EXPECT_TRUE(empty.IsMissing());
  EXPECT_EQ(ref->name(), "O");
  Object::Destroy(object);
  EXPECT_FALSE(ref.IsMissing());  // until the end of the frame
  rt.Frame();
  EXPECT_TRUE(ref.IsMissing());
  EXPECT_TRUE(transform.IsMissing());
  EXPECT_TRUE(ref == nullptr);
}

TEST(Objects, HierarchyKeepsOrderAndRefusesCycles) {
  Testing::TestRuntime rt;
  Engine::LogCapture log;
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root->transform());
  GameObject* b = GameObject::Create("B", root->transform());
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), b->transform());
  // B moved to the front, which pushes A from index 0 to 1.
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform()->Find("A"), a->transform());
  // A is already a child of Root, so this would close a loop; the call is refused, Root stays
  // without a parent and one error is logged.
  root->transform()->SetParent(a->transform());
  EXPECT_EQ(root->transform()->parent(), nullptr);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "child of itself"), 1);
  a->transform()->SetParent(nullptr);
  EXPECT_EQ(root->transform()->childCount(), 1);
  EXPECT_EQ(a->transform()->root(), a->transform());
}

TEST(Objects, ComponentsAreFoundOnTheObjectItsChildrenAndItsParents) {
  Testing::TestRuntime rt;
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  auto* below = child->AddComponent<Testing::Recorder>();
  EXPECT_EQ(parent->GetComponentInChildren<Testing::Recorder>(), below);
  // The search starts at the component's own object, so it finds the child's Transform and not the
  // parent's.
  EXPECT_EQ(below->GetComponentInParent<Engine::Transform>(), child->transform());
  child->SetActive(false);
  // Inactive objects are skipped unless the call passes true.
  EXPECT_EQ(parent->GetComponentInChildren<Testing::Recorder>(), nullptr);
  EXPECT_EQ(parent->GetComponentInChildren<Testing::Recorder>(true), below);
  EXPECT_EQ(below->name(), "C");
}

TEST(DataAssets, RegistryCreatesFindsAndDestroys) {
  Testing::TestRuntime rt;
  auto* volume = Engine::Assets::Create<Volume>("Master");
  Engine::Assets::Create<Volume>("Music")->level = 0.25f;
  ASSERT_NE(Engine::Assets::Find<Volume>("Music"), nullptr);
  EXPECT_EQ(Engine::Assets::Find<Volume>("Music")->level, 0.25f);
  EXPECT_EQ(Engine::Assets::FindAll<Volume>().size(), 2u);
  Ref<Volume> ref = volume;
  Object::Destroy(volume);
  // No frame is run between Destroy and this check: unlike a GameObject, an asset is gone at once.
  EXPECT_TRUE(ref.IsMissing());
  EXPECT_EQ(Engine::Assets::Find<Volume>("Master"), nullptr);
}

TEST(Time, FrameTimeDeltaAndCountFollowTheClock) {
  Testing::TestRuntime rt;
  rt.clock->Advance(0.5);
  EXPECT_FLOAT_EQ(Engine::Time::RealtimeSinceStartup(), 0.5f);
  rt.Frame(0.25);
  EXPECT_EQ(Engine::Time::FrameCount(), 1);
  EXPECT_FLOAT_EQ(Engine::Time::DeltaTime(), 0.0f);  // no previous frame
  rt.Frame(0.1);
  EXPECT_FLOAT_EQ(Engine::Time::DeltaTime(), 0.1f);
  // 0.5 advanced before the first frame, then 0.25 and 0.1 by the two frames.
  EXPECT_FLOAT_EQ(Engine::Time::time(), 0.85f);
  rt.clock->Advance(0.05);
  EXPECT_FLOAT_EQ(Engine::Time::time(), 0.85f);  // frame time holds still within a frame
  EXPECT_FLOAT_EQ(Engine::Time::RealtimeSinceStartup(), 0.9f);
}

TEST(Application, ServicesReadTheRuntimeAndRefuseNonWebAddresses) {
  Testing::TestRuntime rt;
  Engine::LogCapture log;
  EXPECT_STREQ(Engine::Application::PlatformName(), "LinuxPlayer");
  EXPECT_FALSE(Engine::Application::isMobilePlatform());
  Engine::Application::targetFrameRate(60);
  EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
  EXPECT_TRUE(Engine::Application::OpenURL("https://store.example/app"));
  EXPECT_FALSE(Engine::Application::OpenURL("file:///etc/passwd"));
  // Only the web address got as far as the runtime's opener; the file address was stopped before
  // it.
  EXPECT_EQ(rt.openedUrls, std::vector<std::string>{"https://store.example/app"});
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "refused"), 1);
  rt.reachability = Engine::NetworkReachability::NotReachable;
  EXPECT_EQ(Engine::Application::internetReachability(), Engine::NetworkReachability::NotReachable);
}

TEST(Application, AndroidPlatformIsReportedByName) {
  Engine::RuntimeOptions options;
  // The platform comes from the options, so Android's answers can be tested on any host.
  options.platform = Engine::RuntimePlatform::Android;
  Testing::TestRuntime rt(std::move(options));
  EXPECT_STREQ(Engine::Application::PlatformName(), "Android");
  EXPECT_TRUE(Engine::Application::isMobilePlatform());
}

}  // namespace
