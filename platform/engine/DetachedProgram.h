// Starting a desktop program (a browser opener, a settings program) that the app does not wait
// for: no shell, the arguments passed as they are, the finished ones reaped without blocking by
// the next start. Desktop Unixes only; main thread only.
#pragma once

#include <string>
#include <vector>

namespace Engine {

// Whether this build can start programs at all (not on Windows or a phone).
bool CanStartDetachedPrograms();

// Whether p_program names an executable file in one of PATH's folders (as posix_spawnp would
// find it). False for a name with a slash, an empty name, and where programs cannot be started.
bool FoundOnPath(const std::string& p_program);

// Starts p_program (looked up on PATH) with p_arguments and returns at once. False with the
// reason in p_error when it cannot be started.
bool StartDetached(const std::string& p_program, const std::vector<std::string>& p_arguments, std::string& p_error);

// Reaps, without blocking, the programs started earlier that have exited.
void ReapDetachedPrograms();

}  // namespace Engine
