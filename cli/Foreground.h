// The loop of a tool that runs in the foreground until a time limit or Ctrl-C (or SIGTERM).
#pragma once

#include <functional>

namespace Cli {

// Calls p_step over and over (it should wait a little itself) until p_seconds have passed
// (0: no limit) or the process is interrupted; the previous signal handlers come back after.
void RunInForeground(double p_seconds, const std::function<void()>& p_step);

}  // namespace Cli
