#include "platform/engine/SceneRevision.h"

namespace Engine {

namespace {
// Main thread only, as the objects themselves.
std::uint64_t g_sceneRevision = 1;
}  // namespace

std::uint64_t SceneRevision() { return g_sceneRevision; }
void MarkSceneChanged() { ++g_sceneRevision; }

}  // namespace Engine
