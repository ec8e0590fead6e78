/*
 * Builds the data paths and makes sure the private folder exists before placing the SQLite file in
 * it; if that fails, the choice falls to a store without a file.
 */
#include "cli/AppStorage.h"

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace Cli {

std::filesystem::path DataDir() { return Engine::Paths::UserDataDir(); }

std::filesystem::path DemoDataDir() { return DataDir() / "demo"; }

std::unique_ptr<Engine::PrefsStore> OpenPreferences(const std::filesystem::path& p_dir) {
  if (!Engine::Paths::EnsurePrivateDir(p_dir)) {
    Engine::Log::Error("preferences: nothing will be kept after this run");
    return Engine::MakeMemoryPrefsStore();
  }
  return Engine::MakeSqlitePrefsStore(p_dir / kPreferencesFile);
}

}  // namespace Cli
