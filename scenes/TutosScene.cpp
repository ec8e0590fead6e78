#include "scenes/AppScenes.h"

namespace Scenes {

void BuildTutosScene(Engine::Scene& p_scene) { BuildPlaceholderScene(p_scene); }

}  // namespace Scenes
