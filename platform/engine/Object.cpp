/*
 * Gives every object its number and life token, and routes destruction either through the running
 * Runtime or straight to DestroyNow. Ref handles watch the token weakly, so they read as missing
 * once the object is gone. Scene-wide operations need a current Runtime and do nothing useful
 * without one.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/RuntimeState.h"

namespace Engine {
namespace {
int NextInstanceId() {
  // Atomic, so objects made on different threads get different numbers; relaxed order is enough
  // because only uniqueness matters.
  static std::atomic<int> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Object::Object() : alive_(std::make_shared<const bool>(true)), instanceId_(NextInstanceId()) {}

Object::~Object() = default;

void Object::Destroy(Object* p_object) {
  if (!p_object) return;
  Runtime* runtime = Runtime::Current();
  // Without a current runtime there is no end of frame to wait for, so scene objects too are
  // destroyed at once.
  if (runtime && !dynamic_cast<DataAsset*>(p_object)) {
    runtime->ScheduleDestroy(p_object);
  } else {
    p_object->DestroyNow();
  }
}

void Object::DestroyImmediate(Object* p_object) {
  if (p_object) p_object->DestroyNow();
}

void Object::DontDestroyOnLoad(Object* p_object) {
  auto* object = dynamic_cast<GameObject*>(p_object);
  // A component stands for the object that holds it; anything else that is not a GameObject stays
  // null and gets the warning.
  if (auto* component = dynamic_cast<Component*>(p_object)) object = component->gameObject();
  Runtime* runtime = Runtime::Current();
  if (!object || !runtime) {
    Log::Warning("DontDestroyOnLoad only works for scene objects and their components.");
    return;
  }
  // The whole hierarchy moves: a child cannot outlive its root's scene.
  Transform* root = object->transform()->root();
  detail::MoveTree(root->gameObject(), runtime->KeptScene());
}

// The pointers are borrowed from the scenes, so use them before anything is destroyed.
std::vector<Component*> Object::AllComponents(bool p_includeInactive) {
  std::vector<Component*> out;
  Runtime* runtime = Runtime::Current();
  if (!runtime) return out;
  for (detail::SceneData* scene : runtime->LoadedScenes()) {
    for (const auto& object : scene->objects) {
      if (!p_includeInactive && !object->activeInHierarchy()) continue;
      for (const auto& component : object->Components()) out.push_back(component.get());
    }
  }
  return out;
}

}  // namespace Engine
