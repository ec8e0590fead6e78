/*
 * Launches programs without waiting for them and collects their exit status later. StartDetached
 * spawns through the system's PATH lookup and records the process id in Pending, and
 * ReapDetachedPrograms removes the ids that have finished. Each start reaps first, so exited
 * children do not pile up as zombies between launches. Where the macro below is not defined, stubs
 * with the same signatures report that nothing can be started.
 */
#include "platform/engine/DetachedProgram.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#if !defined(_WIN32) && !defined(__ANDROID__) && !(defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
#define ENGINE_DETACHED_PROGRAMS 1  // NOLINT(cppcoreguidelines-macro-usage): read by #if
#endif

#if defined(ENGINE_DETACHED_PROGRAMS)
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;
#endif

namespace Engine {

#if defined(ENGINE_DETACHED_PROGRAMS)
namespace {

// Programs started earlier and not yet reaped; main thread only, so no lock.
std::vector<pid_t>& Pending() {
  static std::vector<pid_t> pending;
  return pending;
}

}  // namespace

bool CanStartDetachedPrograms() { return true; }

bool FoundOnPath(const std::string& p_program) {
  if (p_program.empty() || p_program.find('/') != std::string::npos) return false;
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    // Without a colon, substr takes the whole rest. A PATH of "/a::/b" is tried as "/a", "." and
    // "/b".
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";  // an empty entry is the current folder, as for execvp
    const std::string candidate = folder + "/" + p_program;
    struct stat info {};
    // A folder can carry the execute bit too, so the regular-file test is needed beside access.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

bool StartDetached(const std::string& p_program, const std::vector<std::string>& p_arguments, std::string& p_error) {
  ReapDetachedPrograms();
  std::vector<std::string> words;
  words.reserve(p_arguments.size() + 1);
  words.push_back(p_program);
  words.insert(words.end(), p_arguments.begin(), p_arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into the strings in words, so words must be complete before this loop and outlive
  // the spawn call.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Returns the error number itself rather than setting errno, so strerror takes the result
  // directly.
  const int error = posix_spawnp(&pid, p_program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    p_error = std::strerror(error);
    return false;
  }
  Pending().push_back(pid);
  return true;
}

void ReapDetachedPrograms() {
  std::erase_if(Pending(), [](pid_t p_pid) {
    int status = 0;
    const pid_t result = waitpid(p_pid, &status, WNOHANG);
    // waitpid gives 0 while the child still runs, which keeps its id in the list. An interrupted
    // call keeps it as well, for the next reap to try again.
    return result == p_pid || (result == -1 && errno != EINTR);  // finished, or already reaped elsewhere
  });
}

#else

bool CanStartDetachedPrograms() { return false; }
bool FoundOnPath(const std::string&) { return false; }
bool StartDetached(const std::string&, const std::vector<std::string>&, std::string& p_error) {
  p_error = "this platform starts no desktop programs";
  return false;
}
void ReapDetachedPrograms() {}

#endif

}  // namespace Engine
