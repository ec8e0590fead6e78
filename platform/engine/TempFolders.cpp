/*
 * Creates private temporary folders, remembers them in a process-wide registry and deletes them at
 * exit. Create obtains the per-user root, sweeps the leftovers of dead processes once, then makes
 * a folder whose name starts with the process id; RemoveStale later reads that id back to tell
 * whether the owner still runs. The registry's mutex guards the list and the sweep marker. It is
 * not recursive, so a function that takes it must not be called while it is held.
 */
#include "platform/engine/TempFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace Engine::TempFolders {
namespace {

struct Registry {
  struct Folder {
    std::filesystem::path path;
    pid_t owner;  // a forked child that exits leaves its parent's folders alone
  };
  std::mutex mutex;
  std::vector<Folder> folders;  // made here, not yet removed
  pid_t sweptBy = 0;            // the process that last swept (a forked child sweeps again)
};

void RemoveAllAtExit();

// The initializer runs once even when several threads make the first call, so the exit handler is
// registered once.
Registry& Folders() {
  static Registry* registry = [] {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): never freed, the exit handler still needs it
    auto* made = new Registry;  // outlives the statics: the exit handler still needs it
    std::atexit(RemoveAllAtExit);
    return made;
  }();
  return *registry;
}

// After a fork the child holds a copy of the list. If process 100 made a folder and its child 101
// exits, the owner differs from getpid() and the folder stays. The error_code overload keeps a
// failed removal from throwing during exit.
void RemoveAllAtExit() {
  Registry& registry = Folders();
  std::lock_guard lock(registry.mutex);
  for (const auto& folder : registry.folders) {
    std::error_code ignored;
    if (folder.owner == ::getpid()) std::filesystem::remove_all(folder.path, ignored);
  }
  registry.folders.clear();
}

// Falls back to /tmp when the lookup fails, for instance because TMPDIR names something that is
// not a directory.
std::filesystem::path TempBase() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : base;
}

// A directory of this user's, not a link, closed to everybody else.
bool IsPrivateDirectory(const std::filesystem::path& p_path) {
  struct stat info {};
  // lstat looks at a link itself rather than its target, so a link to a directory fails the
  // S_ISDIR test below.
  if (::lstat(p_path.c_str(), &info) != 0) return false;
  // The mask 077 covers the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and is
  // refused.
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// mkdtemp on p_template ("…XXXXXX"): a new folder only this user can enter.
std::filesystem::path MakeUnique(const std::filesystem::path& p_template) {
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable copy, which then
  // holds the result.
  std::string name = p_template.string();
  if (!::mkdtemp(name.data())) return {};
  return {name};
}

// Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH means gone;
// EPERM means it runs under another user. Ids of 0 or below would address process groups, so they
// are turned away first.
bool ProcessIsGone(long p_pid) {
  if (p_pid <= 0 || p_pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(p_pid), 0) != 0 && errno == ESRCH;
}

std::filesystem::path UserFolder() { return TempBase() / ("companion-" + std::to_string(::getuid())); }

}  // namespace

std::filesystem::path Root() {
  const std::filesystem::path base = TempBase();
  std::filesystem::path root = UserFolder();
  // Creates first and checks afterwards: an existing entry is no error here, and
  // IsPrivateDirectory judges whatever is now at that path.
  if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
    Log::Error("TempFolders: cannot create \"" + root.string() + "\" (" + std::generic_category().message(errno) + ")");
  }
  if (IsPrivateDirectory(root)) return root;
  Log::Error("TempFolders: \"" + root.string() +
             "\" is not this user's private folder; using a fresh one instead (remove it if it is not yours to keep)");
  // One stand-in per process, made again when it is gone or TMPDIR has changed.
  static std::mutex mutex;
  static std::filesystem::path standIn;
  std::lock_guard lock(mutex);
  // An empty standIn, on the first call or after a failed attempt, doesn't pass this test, so a
  // new folder is tried. If that fails too, the caller receives an empty path.
  if (standIn.parent_path() != base || !IsPrivateDirectory(standIn)) {
    standIn = MakeUnique(base / ("companion-" + std::to_string(::getuid()) + "-XXXXXX"));
  }
  return standIn;
}

std::filesystem::path Create(std::string_view p_purpose) {
  const std::filesystem::path root = Root();
  // Joining a name to an empty root would give a path relative to the working directory.
  if (root.empty()) return {};
  // Must come before the lock below, because it locks the same mutex itself.
  RemoveStaleFolders();
  Registry& registry = Folders();
  std::lock_guard lock(registry.mutex);
  std::filesystem::path folder =
      MakeUnique(root / (std::to_string(::getpid()) + "-" + std::string(p_purpose) + "-XXXXXX"));
  if (folder.empty()) {
    Log::Error("TempFolders: cannot create a folder in \"" + root.string() + "\" (" +
               std::generic_category().message(errno) + ")");
    return {};
  }
  registry.folders.push_back({folder, ::getpid()});
  return folder;
}

// The path must equal the one Create returned for its entry to be dropped. The entry goes even
// when the deletion fails, so the exit handler won't try that folder again.
void Remove(const std::filesystem::path& p_folder) {
  if (p_folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(p_folder, ignored);
  Registry& registry = Folders();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.folders, [&](const Registry::Folder& p_made) { return p_made.path == p_folder; });
}

void RemoveStaleFolders() {
  Registry& registry = Folders();
  std::lock_guard lock(registry.mutex);
  if (registry.sweptBy == ::getpid()) return;
  registry.sweptBy = ::getpid();
  // Uses UserFolder rather than Root so that a sweep creates nothing, and deletes only inside a
  // directory that passes the privacy check.
  if (const std::filesystem::path root = UserFolder(); IsPrivateDirectory(root)) RemoveStale(root);
}

int RemoveStale(const std::filesystem::path& p_root) {
  int removed = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(p_root, error)) {
    const std::string name = entry.path().filename().string();
    long pid = 0;
    const auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // For "4242-demo-ab12cd" the number ends at the '-', so 4242 is the owner. "notes" has no
    // number, "4242" has nothing after it, and an id too large for long fails to parse; these are
    // kept.
    const bool named = parsed == std::errc() && end != name.data() && end != name.data() + name.size() && *end == '-';
    if (!named || !ProcessIsGone(pid)) continue;
    std::error_code ignored;
    if (std::filesystem::remove_all(entry.path(), ignored) > 0) ++removed;
  }
  return removed;
}

}  // namespace Engine::TempFolders
