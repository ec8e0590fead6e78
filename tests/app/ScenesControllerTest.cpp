#include <gtest/gtest.h>

#include "app/BehaviourManager.h"
#include "app/GameGlobals.h"
#include "app/KeepAcrossScenes.h"
#include "app/ScenesController.h"
#include "platform/engine/GameObject.h"
#include "scenes/AppScenes.h"
#include "tests/support/TestRuntime.h"

using Engine::GameObject;
using Engine::Ref;
using Engine::SceneManager;

namespace {

class SceneFlow : public ::testing::Test {
 protected:
  SceneFlow() {
    // Both names are static and keep their values from the test before, which would make the first
    // scene look like a second one.
    ScenesController::CurrentScene(std::nullopt);
    ScenesController::PreviousScene(std::nullopt);
    // Has to come before Start, which opens the first scene registered.
    Scenes::RegisterAppScenes();
    rt.runtime->Start();
    rt.Frame();
  }
  // The load happens at the end of a frame, so the active scene can be checked only after that
  // frame.
  void Go(const std::string& p_scene) {
    ScenesController::LoadScene(p_scene);
    rt.Frame();
  }
  Testing::TestRuntime rt;
};

// The seven screens, splash first, then the test scene.
TEST_F(SceneFlow, TheBuildHoldsTheSevenScenesSplashFirst) {
  const std::vector<std::string> expected = {
      "SplashScene",     "ConsoleSelectionScene", "GameSelectionScene", "PinScene",
      "ConnectionScene", "InGameScene",           "TutosScene",         "TestScene"};
  ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SceneManager::SceneNameByBuildIndex(i), expected[static_cast<std::size_t>(i)]);
  EXPECT_EQ(ScenesController::TutorialScene, "TutosScene");
}

TEST_F(SceneFlow, FirstSceneIsCurrentAndNothingIsPrevious) {
  EXPECT_EQ(ScenesController::CurrentScene(), "SplashScene");
  EXPECT_FALSE(ScenesController::PreviousScene().has_value());
  Go(ScenesController::TutorialScene);
  EXPECT_EQ(ScenesController::PreviousScene(), "SplashScene");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TutosScene");
}

// Returning passes PreviousScene() itself to LoadScene, which rewrites it on the way.
TEST_F(SceneFlow, ReturningThroughPreviousSceneWorksOneLevelDeep) {
  // Current and previous go from Console/Splash to Pin/Console and Tutos/Pin, and the return makes
  // them Pin/Tutos. Only one earlier name is kept, so returning again would lead to the tutorial,
  // not to the console selection.
  Go(ScenesController::ConsoleSelectionScene);
  Go(ScenesController::PinScene);
  Go(ScenesController::TutorialScene);
  Go(ScenesController::PreviousScene().value());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "PinScene");
  EXPECT_EQ(ScenesController::PreviousScene(), "TutosScene");
  EXPECT_EQ(ScenesController::CurrentScene(), "PinScene");
}

TEST_F(SceneFlow, TheControllerAndTheSchedulerSurviveEveryLoad) {
  Ref<ScenesController> controller = Engine::Object::FindObjectOfType<ScenesController>();
  Ref<BehaviourManager> scheduler = BehaviourManager::Instance();
  ASSERT_FALSE(controller.IsMissing());
  ASSERT_FALSE(scheduler.IsMissing());
  Go(ScenesController::ConsoleSelectionScene);
  Go(ScenesController::InGameScene);
  EXPECT_FALSE(controller.IsMissing());
  // The same object as before, not a new one made by a later scene.
  EXPECT_EQ(BehaviourManager::Instance(), scheduler.Get());
  // Guards against a scene adding another controller next to the one that was kept.
  EXPECT_EQ(Engine::Object::FindObjectsOfType<ScenesController>().size(), 1u);
}

TEST_F(SceneFlow, NamesShiftEvenWhenTheEngineRefusesTheScene) {
  Engine::LogCapture log;
  Go("NoSuchScene");
  // The names are updated when the load is requested, whatever the engine makes of it, so after a
  // refused load the current name differs from the active scene.
  EXPECT_EQ(ScenesController::CurrentScene(), "NoSuchScene");
  EXPECT_EQ(ScenesController::PreviousScene(), "SplashScene");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "SplashScene");
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "couldn't be loaded"), 1);
}

// Regression: every request shifted the names, but the engine loads only the last request of a
// frame, so two in one frame (a stored pairing linking up as the help button is tapped) showed
// the in-game screen with the tutorials as its previous scene: a dropped link then bounced the
// user between the two for ever.
TEST_F(SceneFlow, TwoRequestsInOneFrameNameTheSceneReallyLoadedAndTheOneBeforeIt) {
  Go(ScenesController::ConsoleSelectionScene);
  Engine::LogCapture log;
  ScenesController::LoadScene(ScenesController::TutorialScene);
  ScenesController::LoadScene(ScenesController::PinScene);
  rt.Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "PinScene");
  EXPECT_EQ(ScenesController::CurrentScene(), "PinScene");
  EXPECT_EQ(ScenesController::PreviousScene(), "ConsoleSelectionScene");
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "asked for in the same frame"), 1);
  // The way back leads where the user came from, then one level deep as before.
  Go(ScenesController::PreviousScene().value());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "ConsoleSelectionScene");
  EXPECT_EQ(ScenesController::PreviousScene(), "PinScene");
}

TEST_F(SceneFlow, ANullSceneNameIsRefusedAndChangesNothing) {
  Engine::LogCapture log;
  // In the first scene there is no previous one, so this passes an empty optional. It is refused
  // before the names are touched, unlike an unknown name.
  ScenesController::LoadScene(ScenesController::PreviousScene());
  rt.Frame();
  EXPECT_EQ(ScenesController::CurrentScene(), "SplashScene");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "SplashScene");
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "ScenesController.LoadScene"), 1);
}

TEST_F(SceneFlow, KeepAcrossScenesTakesEffectInItsFirstFrame) {
  Ref<GameObject> kept = GameObject::Create("Kept");
  kept->AddComponent<KeepAcrossScenes>();
  Ref<GameObject> late = GameObject::Create("Late");
  late->AddComponent<KeepAcrossScenes>();
  // Being kept begins when the component starts, so without a frame here the load would be the
  // first thing these objects meet.
  rt.Frame();  // both start
  Go(ScenesController::PinScene);
  EXPECT_FALSE(kept.IsMissing());
  EXPECT_FALSE(late.IsMissing());

  Ref<GameObject> unstarted = GameObject::Create("Unstarted");
  unstarted->AddComponent<KeepAcrossScenes>();
  // Requested before the component has started; the object survives only because starting comes
  // before loading within the same frame.
  ScenesController::LoadScene(ScenesController::InGameScene);
  rt.Frame();  // starts in this frame, before the load at its end
  EXPECT_FALSE(unstarted.IsMissing());
}

// These are the initial values, so the test depends on no earlier test in the same process having
// written them.
TEST(GameGlobals, TargetsReadQxAndPs4BeforeAnyoneWritesThem) {
  EXPECT_EQ(GameGlobals::Instance().SKUTarget(), SKU::QX);
  EXPECT_EQ(GameGlobals::Instance().PlatformTarget(), Platform::PS4);
  EXPECT_EQ(GameGlobals::Instance().PortConnexionSearch(), 0);
  // Comparing addresses shows that repeated reads give one shared object and not a copy.
  EXPECT_EQ(&GameGlobals::Instance(), &GameGlobals::Instance());
}

}  // namespace
