#include "platform/engine/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"

namespace Engine::Paths {
namespace {

std::filesystem::path FromEnvironment(const char* p_name) {
  const char* value = std::getenv(p_name);
  if (!value || !*value) return {};
  return std::filesystem::path(value);
}

std::filesystem::path HomeDir() {
  std::filesystem::path home = FromEnvironment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return std::filesystem::path(entry->pw_dir);
  }
  return std::filesystem::temp_directory_path();
}

std::filesystem::path ChooseDir() {
  std::filesystem::path dir = FromEnvironment("COMPANION_DATA_DIR");
  if (!dir.empty()) return dir;
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
  dir = FromEnvironment("XDG_DATA_HOME");
  if (!dir.empty() && dir.is_absolute()) return dir / "companion";
  return HomeDir() / ".local" / "share" / "companion";
}

}  // namespace

std::filesystem::path UserDataDir() {
  const std::filesystem::path dir = ChooseDir();
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    Log::Error("Paths: cannot create the user data folder \"" + dir.string() + "\" (" +
               error.message() + ")");
  }
  return dir;
}

}  // namespace Engine::Paths
