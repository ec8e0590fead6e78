// A count that moves on whenever the tree of scene objects changes shape: an object made or
// destroyed, activated or deactivated, given another parent or sibling place, a component added,
// removed, enabled or disabled, or the screen resized. What is computed from the tree (the UI's
// layout, the lists of canvases and cameras) is kept until it moves.
#pragma once

#include <cstdint>

namespace Engine {

std::uint64_t SceneRevision();
void MarkSceneChanged();

}  // namespace Engine

#include <vector>

#include "platform/engine/GameObject.h"

namespace Engine {

// The active and enabled components of a kind in the loaded scenes (FindObjectsOfType), looked
// for again only when the tree changed: for the lists every frame asks for (canvases, cameras).
// The list holds until the next change of the tree; copy it to walk it across one.
template <class T>
class ObjectsOfType {
 public:
  const std::vector<T*>& Get() {
    if (!valid_ || revision_ != SceneRevision()) {
      list_ = Object::FindObjectsOfType<T>();
      revision_ = SceneRevision();
      valid_ = true;
    }
    return list_;
  }

 private:
  std::vector<T*> list_;
  std::uint64_t revision_ = 0;
  bool valid_ = false;
};

}  // namespace Engine
