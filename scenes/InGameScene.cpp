#include "scenes/AppScenes.h"

namespace Scenes {

void BuildInGameScene(Engine::Scene& p_scene) { BuildPlaceholderScene(p_scene); }

}  // namespace Scenes
