#include "scenes/AppScenes.h"

namespace Scenes {

void BuildPinScene(Engine::Scene& p_scene) { BuildPlaceholderScene(p_scene); }

}  // namespace Scenes
