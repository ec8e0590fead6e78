// Where the app keeps the user's files.
#pragma once

#include <filesystem>

namespace Engine::Paths {

// $COMPANION_DATA_DIR, else $XDG_DATA_HOME/companion, else $HOME/.local/share/companion.
// Created if missing; a folder that cannot be created is logged and still returned.
std::filesystem::path UserDataDir();

}  // namespace Engine::Paths
