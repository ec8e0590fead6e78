// One row of a list of hosts (the connection screen's games, the test scene's consoles): the
// network icon and the host's name, with its parts gathered for the screen's controller.
#pragma once

#include <string>

#include "platform/engine/GameObject.h"

namespace Scenes {

// The row's root carries a ButtonController (its button, its face and its "Label" text) and a
// control group; its "Chosen" child, hidden, is the accent outline of a row being connected to.
Engine::GameObject* HostRow(Engine::Transform* p_parent, const std::string& p_name);

}  // namespace Scenes
