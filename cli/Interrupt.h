// Ctrl-C and SIGTERM for the phone's commands and the console: while a guard lives, either
// signal only sets a flag that the frame loop reads, so the command ends cleanly with its summary.
#pragma once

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

}  // namespace Cli
