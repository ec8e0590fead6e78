// Scenes: registered by name with a builder (what an editor would have stored), loaded one at a
// time in place of the current one, plus the kept scene that holds objects that outlive loads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace Engine {

class GameObject;

class Scene {
 public:
  Scene() = default;
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  int handle() const { return handle_; }
  bool IsValid() const { return handle_ != 0; }
  bool isLoaded() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

  friend bool operator==(const Scene& p_a, const Scene& p_b) { return p_a.handle_ == p_b.handle_; }

 private:
  friend class Runtime;
  Scene(int p_handle, std::string p_name, int p_buildIndex)
      : handle_(p_handle), name_(std::move(p_name)), buildIndex_(p_buildIndex) {}
  int handle_ = 0;
  std::string name_;
  int buildIndex_ = -1;
};

// Creates a scene's objects. Awake and OnEnable run after the builder has returned, so that the
// builder can wire fields first, as loaded scene data would be.
using SceneBuilder = std::function<void(Scene& p_scene)>;

class SceneManager {
 public:
  // The first registered scene is build index 0, the one the app starts with.
  static void RegisterScene(std::string p_name, SceneBuilder p_builder);
  // Replaces the active scene at the end of the frame; an unknown name logs an error.
  static void LoadScene(const std::string& p_name);
  static void LoadScene(int p_buildIndex);
  // A load was asked for and has not begun yet (it begins at the end of the frame).
  static bool loadPending();
  static Scene GetActiveScene();
  static int sceneCountInBuildSettings();
  // "" when there is no such index.
  static std::string SceneNameByBuildIndex(int p_buildIndex);

  static Event<Scene, Scene>& activeSceneChanged();
  static Event<Scene>& sceneLoaded();
};

}  // namespace Engine
