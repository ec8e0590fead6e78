// Where the app's commands keep their preferences: the SQLite store in the user's data folder.
// The demo keeps its own, under "demo/" there, so that a demo can never cost the user the
// pairing of a real console (a stored pairing that fails deletes every stored pairing).
#pragma once

#include <filesystem>
#include <memory>

#include "platform/engine/PrefsStore.h"

namespace Cli {

inline constexpr const char* kPreferencesFile = "preferences.sqlite3";

// The user's data folder (see Engine::Paths::UserDataDir).
std::filesystem::path DataDir();
// The demo's own folder inside it.
std::filesystem::path DemoDataDir();
// The preferences store of p_dir (created, the user's alone, when missing). A folder that cannot
// be created gives an error line and an in-memory store: the command still runs, nothing is kept.
std::unique_ptr<Engine::PrefsStore> OpenPreferences(const std::filesystem::path& p_dir);

}  // namespace Cli
