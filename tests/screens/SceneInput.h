// Reaching a screen's objects by their hierarchy path and pressing them as a finger would,
// through the UI layer's pointer events; and stand-ins for the scenes a screen leads to.
#pragma once

#include <string>

#include "link/INetworkController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/TestRuntime.h"

namespace Testing {

// The active object at a path of names from a root ("ConnectionCanvas/Content/ActionButton").
Engine::GameObject* FindPath(const std::string& p_path);
// True when the object at the path is there and active in its hierarchy.
bool Shown(const std::string& p_path);
// A press and a release at the object's centre, then one frame. Fails the test when the object
// is missing or something else takes the press there.
void ClickPath(Engine::EventSystem& p_events, TestRuntime& p_rt, const std::string& p_path);
// The scenes a screen leaves for (console and game selection, in-game, tutorials), each a bare
// root object, so that a test sees which one opened.
void RegisterStandInScenes();
// Makes p_client the facade's client with its events relayed; Release undoes it and forgets the
// selected console.
void UseFacadeClient(Haldor::Network::Client::INetworkController* p_client);
void ReleaseFacadeClient();

}  // namespace Testing
