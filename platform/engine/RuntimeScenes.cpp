// Scene registration and loading.
#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/RuntimeState.h"
#include "platform/engine/SceneRevision.h"

namespace Engine {

// Registration order gives the build index: the first name becomes 0, the second 1. Nothing here
// removes an entry, so an index stays good once handed out. The duplicate check matters because
// lookups by name stop at the first match.
void Runtime::RegisterScene(std::string p_name, SceneBuilder p_builder) {
  if (BuildIndexOf(p_name) >= 0) {
    Log::Error("Scene '" + p_name + "' is registered twice; the first registration stands.");
    return;
  }
  build_.emplace_back(std::move(p_name), std::move(p_builder));
}

int Runtime::BuildIndexOf(const std::string& p_name) const {
  for (std::size_t i = 0; i < build_.size(); ++i) {
    if (build_[i].first == p_name) return static_cast<int>(i);
  }
  return -1;
}

// An index out of range gives a reference to the static empty name, which outlives the call. A
// valid one gives a reference into build_, so copy it if another scene may be registered while it
// is held: growing the vector can move the names.
const std::string& Runtime::SceneName(int p_buildIndex) const {
  static const std::string none;
  if (p_buildIndex < 0 || p_buildIndex >= SceneCount()) return none;
  return build_[static_cast<std::size_t>(p_buildIndex)].first;
}

// Only records the index; LoadNow does the work. The range check has to happen here, as LoadNow
// indexes build_ without one.
void Runtime::RequestLoad(int p_buildIndex) {
  if (p_buildIndex < 0 || p_buildIndex >= SceneCount()) {
    Log::Error("Scene with build index " + std::to_string(p_buildIndex) +
               " couldn't be loaded because it has not been added to the build settings");
    return;
  }
  // The last request of a frame wins, as each one replaces the scene the one before asked for.
  pendingLoad_ = p_buildIndex;
}

Scene Runtime::MakeScene(const detail::SceneData& p_data) const {
  return {p_data.handle, p_data.name, p_data.buildIndex};
}

Scene Runtime::ActiveScene() const { return active_ ? MakeScene(*active_) : Scene(); }

// Looks in the kept scene first, then in the loaded ones. The handle of a scene that has been
// replaced finds nothing, which is how an old Scene value comes to report that it is no longer
// loaded.
detail::SceneData* Runtime::SceneByHandle(int p_handle) const {
  if (kept_ && kept_->handle == p_handle) return kept_.get();
  for (const auto& scene : loaded_) {
    if (scene->handle == p_handle) return scene.get();
  }
  return nullptr;
}

// The pointers do not own their scenes and the kept scene comes last. Do not hold the list across
// a load, which frees the scenes it replaces.
std::vector<detail::SceneData*> Runtime::LoadedScenes() const {
  std::vector<detail::SceneData*> scenes;
  for (const auto& scene : loaded_) scenes.push_back(scene.get());
  scenes.push_back(kept_.get());
  return scenes;
}

// Swaps scenes in a fixed order: tear down the old, create the new data, run its builder, wake its
// behaviours, then tell listeners. p_buildIndex must already be in range.
void Runtime::LoadNow(int p_buildIndex) {
  // A copy by value, so listeners can still be given the old scene's name and handle after its
  // objects are gone.
  const Scene previous = ActiveScene();
  MarkSceneChanged();

  // The old scene ends first: every object not kept is disabled and destroyed.
  std::vector<std::unique_ptr<detail::SceneData>> old = std::move(loaded_);
  // A moved-from vector has no promised content, so it is emptied explicitly. The old data lives
  // on in the local until this method returns, which keeps active_ pointing at something valid
  // until it is reassigned.
  loaded_.clear();
  for (auto& scene : old) {
    // The list is read afresh on each pass because destroying a root takes its descendants out
    // too. Going through the root ends a whole tree at once, whichever member happens to be last.
    while (!scene->objects.empty()) {
      GameObject* root = scene->objects.back()->transform()->root()->gameObject();
      root->DestroyNow();
    }
    scene->loaded = false;
  }
  ProcessDestroys();

  auto data = std::make_unique<detail::SceneData>();
  data->handle = nextSceneHandle_++;
  data->name = build_[static_cast<std::size_t>(p_buildIndex)].first;
  data->buildIndex = p_buildIndex;
  active_ = data.get();
  loaded_.push_back(std::move(data));
  Scene scene = ActiveScene();

  // The builder wires its objects before any of them wakes, as stored scene data would.
  ++building_;
  try {
    build_[static_cast<std::size_t>(p_buildIndex)].second(scene);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  --building_;
  // With nested builds only the outermost one wakes anything. Behaviours queued before a builder
  // threw are woken as well.
  if (building_ == 0) {
    // Taken into a local so that behaviours queued while these wake go to a fresh list and do not
    // disturb the loop.
    auto waking = std::move(pendingWake_);
    pendingWake_.clear();
    for (auto& behaviour : waking) {
      if (!behaviour) continue;
      behaviour->wakePending_ = false;
      behaviour->RefreshLife();
    }
  }
  levelLoadTime_ = frameTime_;

  try {
    activeSceneChanged_.Invoke(previous, scene);
    sceneLoaded_.Invoke(scene);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

// --- SceneManager and Scene: the static faces of the current runtime ---

bool Scene::isLoaded() const {
  const Runtime* runtime = Runtime::Current();
  const detail::SceneData* data = runtime ? runtime->SceneByHandle(handle_) : nullptr;
  return data && data->loaded;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  const Runtime* runtime = Runtime::Current();
  const detail::SceneData* data = runtime ? runtime->SceneByHandle(handle_) : nullptr;
  if (!data) return roots;
  // The list holds children too, so roots are picked out by having no parent; they keep their
  // creation order.
  for (const auto& object : data->objects) {
    if (!object->transform()->parent()) roots.push_back(object.get());
  }
  return roots;
}

void SceneManager::RegisterScene(std::string p_name, SceneBuilder p_builder) {
  if (Runtime* runtime = Runtime::Current()) runtime->RegisterScene(std::move(p_name), std::move(p_builder));
}

void SceneManager::LoadScene(const std::string& p_name) {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return;
  const int index = runtime->BuildIndexOf(p_name);
  if (index < 0) {
    Log::Error("Scene '" + p_name +
               "' couldn't be loaded because it has not been added to the build settings or the "
               "AssetBundle has not been loaded.");
    return;
  }
  runtime->RequestLoad(index);
}

void SceneManager::LoadScene(int p_buildIndex) {
  if (Runtime* runtime = Runtime::Current()) runtime->RequestLoad(p_buildIndex);
}

bool SceneManager::loadPending() {
  const Runtime* runtime = Runtime::Current();
  return runtime && runtime->LoadPending();
}

Scene SceneManager::GetActiveScene() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->ActiveScene() : Scene();
}

int SceneManager::sceneCountInBuildSettings() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->SceneCount() : 0;
}

std::string SceneManager::SceneNameByBuildIndex(int p_buildIndex) {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->SceneName(p_buildIndex) : std::string();
}

Event<Scene, Scene>& SceneManager::activeSceneChanged() {
  // Stands in when there is no runtime, so callers always get a valid reference. Handlers added to
  // it are not carried over to a runtime created later.
  static Event<Scene, Scene> detached;
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->ActiveSceneChanged() : detached;
}

Event<Scene>& SceneManager::sceneLoaded() {
  static Event<Scene> detached;
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->SceneLoaded() : detached;
}

}  // namespace Engine
