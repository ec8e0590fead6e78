/*
 * Chooses the folders for user data, logs and shipped files by trying sources in a fixed order and
 * taking the first that gives a path. UserDataDir passes its choice through EnsurePrivateDir,
 * which creates the folder or warns about loose modes on an existing one. ShareDir only looks for
 * a folder and never creates it. The command line's override and the record of messages already
 * logged are kept for the whole process.
 */
#include "platform/engine/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace Engine::Paths {
namespace {

// The one copy of the override, written by OverrideUserDataDir and read by ChooseDir; empty means
// none was given.
std::filesystem::path& Override() {
  static std::filesystem::path dir;
  return dir;
}

// A variable set to nothing counts as unset, so the callers go on to their next source.
std::filesystem::path FromEnvironment(const char* p_name) {
  const char* value = std::getenv(p_name);
  if (!value || !*value) return {};
  return {value};
}

std::filesystem::path HomeDir() {
  std::filesystem::path home = FromEnvironment("HOME");
  if (!home.empty()) return home;
  // HOME may be missing, for instance under a service manager; the user database is asked next,
  // and the temporary folder is the last resort.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return {entry->pw_dir};
  }
  return std::filesystem::temp_directory_path();
}

std::filesystem::path ChooseDir() {
  if (!Override().empty()) return Override();
  std::filesystem::path dir = FromEnvironment("COMPANION_DATA_DIR");
  if (!dir.empty()) return dir;
  dir = Settings::GetString(kDataDirSetting, "");
  if (!dir.empty()) return dir;
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
  dir = FromEnvironment("XDG_DATA_HOME");
  if (!dir.empty() && dir.is_absolute()) return dir / "companion";
  return HomeDir() / ".local" / "share" / "companion";
}

}  // namespace

namespace {
// Said once per folder and process: the stored pairings' format is fixed (its pass phrase ships
// with the app), so the folder's and the file's modes are what keep other users out.
void WarnIfOthersCanReach(const std::filesystem::path& p_dir) {
  static std::set<std::string> warned;
  struct stat info {};
  // 077 covers the group and other bits: mode 0755 leaves 055 and warns, 0700 leaves 0 and stays
  // quiet. A folder that cannot be examined is passed over.
  if (::stat(p_dir.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return;
  if (!warned.insert(p_dir.string()).second) return;
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  Log::Warning("Paths: other users can read or write the folder \"" + p_dir.string() + "\" (mode " + mode +
               "), which holds the stored pairings and logs; make it yours alone: chmod 700 \"" + p_dir.string() +
               "\"");
}
}  // namespace

bool EnsurePrivateDir(const std::filesystem::path& p_dir) {
  std::error_code error;
  // An existing folder is accepted as it is: its mode may bring a warning but is not changed.
  if (std::filesystem::is_directory(p_dir, error)) {
    WarnIfOthersCanReach(p_dir);
    return true;
  }
  // The stored pairings and keys live here: new folders are the user's alone.
  const mode_t previous = ::umask(077);
  // The mask turns the default 0777 into 0700 for each folder created. It belongs to the whole
  // process, so it is put back right after, before any error is handled.
  std::filesystem::create_directories(p_dir, error);
  ::umask(previous);
  if (error || !std::filesystem::is_directory(p_dir)) {
    Log::Error("Paths: cannot create the folder \"" + p_dir.string() + "\" (" +
               (error ? error.message() : std::string("not a folder")) + ")");
    return false;
  }
  return true;
}

std::filesystem::path UserDataDir() {
  std::filesystem::path dir = ChooseDir();
  EnsurePrivateDir(dir);
  return dir;
}

std::filesystem::path UserLogDir() {
  const std::filesystem::path state = FromEnvironment("XDG_STATE_HOME");
  if (!state.empty() && state.is_absolute()) return state / "companion" / "logs";
  return HomeDir() / ".local" / "state" / "companion" / "logs";
}

void OverrideUserDataDir(const std::filesystem::path& p_dir) { Override() = p_dir; }

// Works on the path's shape first: /opt/app/bin/companion leads to /opt/app/share/companion, while
// an executable outside a bin folder gives an empty path. The folder must also exist.
std::filesystem::path InstalledShareDir(const std::filesystem::path& p_executable) {
  const std::filesystem::path bin = p_executable.parent_path();
  if (bin.filename() != "bin") return {};
  std::filesystem::path share = bin.parent_path() / "share" / "companion";
  std::error_code error;
  return std::filesystem::is_directory(share, error) ? share : std::filesystem::path();
}

std::filesystem::path ShareDir() {
  std::filesystem::path dir = FromEnvironment(kShareDirVariable);
  if (!dir.empty()) return dir;
  std::error_code error;
  // This link names the running executable itself, whatever the working directory or the way it
  // was started.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) dir = InstalledShareDir(executable);
  if (!dir.empty()) return dir;
#ifdef COMPANION_BUILD_TREE_DATA_DIR
  if (std::filesystem::is_directory(COMPANION_BUILD_TREE_DATA_DIR, error)) return COMPANION_BUILD_TREE_DATA_DIR;
#endif
  // Where an installation would have them: the files then missing are named by that path.
  std::filesystem::path expected = executable.parent_path().parent_path() / "share" / "companion";
  // Later calls return the same kind of fallback path without repeating the error line.
  static bool reported = false;
  if (!reported) {
    reported = true;
    Log::Error("Paths: the app's own files are not in \"" + expected.string() + "\"; " + kShareDirVariable +
               " names the folder that holds them");
  }
  return expected;
}

}  // namespace Engine::Paths
