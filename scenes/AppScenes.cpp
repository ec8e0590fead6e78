#include "scenes/AppScenes.h"

#include "app/BehaviourManager.h"
#include "app/KeepAcrossScenes.h"
#include "app/ScenesController.h"
#include "platform/engine/GameObject.h"

namespace Scenes {

void RegisterAppScenes() {
  using Engine::SceneManager;
  SceneManager::RegisterScene(ScenesController::SplashScene, BuildSplashScene);
  for (const std::string* name :
       {&ScenesController::ConsoleSelectionScene, &ScenesController::GameSelectionScene, &ScenesController::PinScene,
        &ScenesController::ConnectionScene, &ScenesController::InGameScene, &ScenesController::TutorialScene}) {
    SceneManager::RegisterScene(*name, BuildPlaceholderScene);
  }
}

void BuildSplashScene(Engine::Scene& p_scene) {
  (void)p_scene;
  // The scene controller keeps itself; the scheduler is kept so that every screen has one.
  Engine::GameObject::Create("ScenesController")->AddComponent<ScenesController>();
  Engine::GameObject* services = Engine::GameObject::Create("Services");
  services->AddComponent<KeepAcrossScenes>();
  services->AddComponent<BehaviourManager>();
}

void BuildPlaceholderScene(Engine::Scene& p_scene) { Engine::GameObject::Create(p_scene.name() + "Root"); }

}  // namespace Scenes
