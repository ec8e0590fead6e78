// The seven screens of the app, registered in build order ("SplashScene" first). Each builder
// creates the scene's objects and wires them, as stored scene data would. One file per scene.
#pragma once

#include "platform/engine/Scene.h"

namespace Scenes {

void RegisterAppScenes();

void BuildSplashScene(Engine::Scene& p_scene);
void BuildConsoleSelectionScene(Engine::Scene& p_scene);
void BuildGameSelectionScene(Engine::Scene& p_scene);
void BuildPinScene(Engine::Scene& p_scene);
void BuildConnectionScene(Engine::Scene& p_scene);
void BuildInGameScene(Engine::Scene& p_scene);
void BuildTutosScene(Engine::Scene& p_scene);

// The test scene: the console link and the microphone without the real screens. Registered after
// the seven, so that it is never the first scene.
inline constexpr const char* kTestScene = "TestScene";
void BuildTestScene(Engine::Scene& p_scene);

// A screen whose controller is not built yet: its root object only.
void BuildPlaceholderScene(Engine::Scene& p_scene);

}  // namespace Scenes
