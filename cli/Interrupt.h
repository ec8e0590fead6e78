// Ctrl-C and SIGTERM for the commands that run until stopped: while a guard lives, either signal only sets a
// flag that the frame loop reads, so the command disconnects cleanly and prints its summary.
#pragma once

#include <functional>

namespace Cli {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // The signal that arrived ("SIGINT", "SIGTERM"), or nullptr.
  static const char* Received();
};

// For the commands that run in the foreground until a time limit (p_seconds; 0: none) or
// Ctrl-C / SIGTERM: calls p_pause (which waits a little) until then.
void RunUntilInterrupted(double p_seconds, const std::function<void()>& p_pause);

}  // namespace Cli
