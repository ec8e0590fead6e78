// Where an animation asset's target lies relative to the component that plays it. An asset
// can be shared by many players (copies of one object template, several scenes), so a target
// is kept as a path of names below the player's object and looked up again for each player.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace Engine {

class GameObject;

// Names from p_root (excluded) down to p_target joined by '/'; "" for the root itself; nothing
// when p_target is not p_root or below it.
std::optional<std::string> PathBelow(const GameObject& p_root, const GameObject& p_target);
// The object at that path below p_root (first child of each name), or nullptr.
GameObject* FindBelow(GameObject& p_root, std::string_view p_path);

// The object a target addresses for the player on p_root. A path is looked up below p_root. A
// plain reference that lies at or below an object playing the same asset (p_playsAsset) was
// made for that copy: it is turned into a path, kept in p_path so that every later player
// and the asset's next users find their own object even once that copy is gone. A reference
// outside every player is a shared object and is used as it is.
GameObject* ResolveTarget(const Ref<GameObject>& p_target, std::optional<std::string>& p_path, GameObject* p_root,
                          const std::function<bool(const GameObject&)>& p_playsAsset);

}  // namespace Engine
