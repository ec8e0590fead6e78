/*
 * Turns targets of a shared animation asset into name paths, so that each player finds its own
 * object. A path is trusted only after a round trip: it is built by climbing from the object, then
 * looked up from the top, and must lead back to the same object.
 */
#include "platform/animation/TargetPath.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Engine {

std::optional<std::string> PathBelow(const GameObject& p_root, const GameObject& p_target) {
  std::vector<const Transform*> chain;
  // Running out of parents before meeting the root means the target lies elsewhere; starting at
  // the root leaves the chain empty and gives "".
  for (const Transform* at = p_target.transform(); at != p_root.transform(); at = at->parent()) {
    if (!at) return std::nullopt;
    chain.push_back(at);
  }
  std::string path;
  for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
    if (!path.empty()) path += '/';
    path += (*step)->gameObject()->name();
  }
  return path;
}

GameObject* FindBelow(GameObject& p_root, std::string_view p_path) {
  Transform* at = p_root.transform();
  while (at && !p_path.empty()) {
    const std::size_t slash = p_path.find('/');
    // For "arm/hand" this finds "arm", then "hand" below it; without a slash, substr takes the
    // whole rest.
    at = at->Find(p_path.substr(0, slash));
    p_path = slash == std::string_view::npos ? std::string_view() : p_path.substr(slash + 1);
  }
  return at ? at->gameObject() : nullptr;
}

GameObject* ResolveTarget(const Ref<GameObject>& p_target, std::optional<std::string>& p_path, GameObject* p_root,
                          const std::function<bool(const GameObject&)>& p_playsAsset) {
  GameObject* object = p_target.Get();
  if (p_path) {
    GameObject* found = p_root ? FindBelow(*p_root, *p_path) : nullptr;
    if (found || !object || !p_root) return found;
    // Something on the way was renamed since: the reference, when it lies below, finds it again.
    std::optional<std::string> again = PathBelow(*p_root, *object);
    if (!again || FindBelow(*p_root, *again) != object) return nullptr;
    p_path = std::move(again);
    return object;
  }
  if (!object || !p_root) return object;
  // The nearest ancestor playing the asset, or the object itself, is the copy the reference was
  // made for. A light at "Door/Lamp" below copy A thus becomes that path, and a player on copy B
  // gets its own lamp.
  for (Transform* at = object->transform(); at; at = at->parent()) {
    GameObject& owner = *at->gameObject();
    if (!p_playsAsset(owner)) continue;
    std::optional<std::string> path = PathBelow(owner, *object);
    // Two siblings of one name would make the path point at the wrong one: keep the reference.
    if (!path || FindBelow(owner, *path) != object) {
      Log::Warning("Animation target '" + object->name() + "' has a sibling of the same name; copies of '" +
                   owner.name() + "' cannot find their own.");
      // Only the copy that owns the object may use the direct reference; other players get nothing
      // rather than move an object of another copy.
      return &owner == p_root ? object : nullptr;
    }
    p_path = std::move(path);
    return FindBelow(*p_root, *p_path);
  }
  return object;
}

}  // namespace Engine
