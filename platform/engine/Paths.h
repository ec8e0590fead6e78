// Where the app keeps the user's files.
#pragma once

#include <filesystem>

namespace Engine::Paths {

// The setting that moves the user data folder.
inline constexpr const char* kDataDirSetting = "storage.data_dir";

// The folder given on the command line (--data), else $COMPANION_DATA_DIR, else the
// "storage.data_dir" setting, else $XDG_DATA_HOME/companion, else $HOME/.local/share/companion.
// Created (readable by the user only) if missing; a folder that cannot be created is logged and
// still returned.
std::filesystem::path UserDataDir();

// The folder of the logs: $XDG_STATE_HOME/companion/logs, else
// $HOME/.local/state/companion/logs, whatever the data folder is. Not created here.
std::filesystem::path UserLogDir();

// The command line's choice; an empty path removes it.
void OverrideUserDataDir(const std::filesystem::path& p_dir);

// Creates p_dir and its parents when missing, the new ones readable by the user only. False,
// with an error line naming the folder, when it cannot be created.
bool EnsurePrivateDir(const std::filesystem::path& p_dir);

}  // namespace Engine::Paths
