#include "scenes/AppScenes.h"

namespace Scenes {

void BuildGameSelectionScene(Engine::Scene& p_scene) { BuildPlaceholderScene(p_scene); }

}  // namespace Scenes
