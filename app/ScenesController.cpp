#include "app/ScenesController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

// By value: callers pass the controller's own previous name, which this call overwrites.
void ScenesController::LoadScene(std::string p_scene) {  // NOLINT(performance-unnecessary-value-param)
  if (Engine::SceneManager::loadPending()) {
    // The engine loads only the last request of a frame: this one replaces the one asked for
    // before it, and the scene on screen stays the previous one.
    Engine::Log::Warning("ScenesController.LoadScene: " + p_scene + " replaces " + currentScene_.value_or("no scene") +
                         ", asked for in the same frame");
  } else {
    previousScene_ = currentScene_;
  }
  currentScene_ = p_scene;
  Engine::SceneManager::LoadScene(p_scene);
}

void ScenesController::LoadScene(const std::optional<std::string>& p_scene) {
  if (!p_scene) {
    Engine::Log::Error("ScenesController.LoadScene: no scene name (no previous scene yet); staying on this screen");
    return;
  }
  LoadScene(std::string(*p_scene));
}

void ScenesController::Awake() {
  Engine::Object::DontDestroyOnLoad(gameObject());
  // Set directly, not through LoadScene, so no previous scene is recorded.
  currentScene_ = Engine::SceneManager::SceneNameByBuildIndex(0);
}
