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
