#include "scenes/AppScenes.h"

namespace Scenes {

void BuildConsoleSelectionScene(Engine::Scene& p_scene) { BuildPlaceholderScene(p_scene); }

}  // namespace Scenes
