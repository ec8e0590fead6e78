#include "scenes/AppScenes.h"

namespace Scenes {

void BuildConnectionScene(Engine::Scene& p_scene) { BuildPlaceholderScene(p_scene); }

}  // namespace Scenes
