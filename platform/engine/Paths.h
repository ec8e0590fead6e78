// Where the app keeps the user's files, and where it finds the files it ships with.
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

// The environment variable that points the app at another folder of shipped files (a
// developer's checkout: COMPANION_SHARE_DIR=assets).
inline constexpr const char* kShareDirVariable = "COMPANION_SHARE_DIR";

// The folder of the files the app ships with (pictures, term sheets, sounds, the voice):
// $COMPANION_SHARE_DIR, else share/companion beside the bin/ folder that holds the running
// executable (an installed copy, wherever its prefix is), else the source tree's assets/ when the
// build was configured with COMPANION_BUILD_TREE_DATA (the build tree and its tests). When none
// exists: an error line (once), and share/companion beside bin/ all the same, so that the files
// the callers then cannot open are named where they should be.
std::filesystem::path ShareDir();

// The share folder found from an executable at p_executable, or empty: exposed for the tests.
std::filesystem::path InstalledShareDir(const std::filesystem::path& p_executable);

}  // namespace Engine::Paths
