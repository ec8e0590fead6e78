/*
 * Pairs each scene name with the function that builds it and hands the pairs to the scene manager;
 * only function pointers are passed, so registering builds no scene.
 */
#include "scenes/AppScenes.h"

#include "app/ScenesController.h"
#include "platform/engine/GameObject.h"

namespace Scenes {

void RegisterAppScenes() {
  using Engine::SceneManager;
  SceneManager::RegisterScene(ScenesController::SplashScene, BuildSplashScene);
  SceneManager::RegisterScene(ScenesController::ConsoleSelectionScene, BuildConsoleSelectionScene);
  SceneManager::RegisterScene(ScenesController::GameSelectionScene, BuildGameSelectionScene);
  SceneManager::RegisterScene(ScenesController::PinScene, BuildPinScene);
  SceneManager::RegisterScene(ScenesController::ConnectionScene, BuildConnectionScene);
  SceneManager::RegisterScene(ScenesController::InGameScene, BuildInGameScene);
  SceneManager::RegisterScene(ScenesController::TutorialScene, BuildTutosScene);
  SceneManager::RegisterScene(kTestScene, BuildTestScene);
}

// The root is named after the scene, so a scene called "Demo" holds one object, "DemoRoot".
void BuildPlaceholderScene(Engine::Scene& p_scene) { Engine::GameObject::Create(p_scene.name() + "Root"); }

}  // namespace Scenes
