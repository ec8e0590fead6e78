#include "app/BehaviourManager.h"
#include "app/KeepAcrossScenes.h"
#include "app/ScenesController.h"
#include "platform/engine/GameObject.h"
#include "scenes/AppScenes.h"
#include "scenes/ErrorPopups.h"

namespace Scenes {

void BuildSplashScene(Engine::Scene& p_scene) {
  (void)p_scene;
  // The scene controller keeps itself; the scheduler is kept so that every screen has one.
  Engine::GameObject::Create("ScenesController")->AddComponent<ScenesController>();
  Engine::GameObject* services = Engine::GameObject::Create("Services");
  services->AddComponent<KeepAcrossScenes>();
  services->AddComponent<BehaviourManager>();
  BuildErrorPopups();
}

}  // namespace Scenes
