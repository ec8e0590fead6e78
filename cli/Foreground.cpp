/*
 * Repeats a step on the calling thread; the signal handler only sets a process-wide flag, which is
 * tested before each step.
 */
#include "cli/Foreground.h"

#include <atomic>
#include <chrono>
#include <csignal>

namespace Cli {
namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

}  // namespace

void RunInForeground(double p_seconds, const std::function<void()>& p_step) {
  g_interrupted.store(false);
  const auto previousInt = std::signal(SIGINT, OnInterrupt);
  const auto previousTerm = std::signal(SIGTERM, OnInterrupt);
  const auto started = std::chrono::steady_clock::now();
  while (!g_interrupted.load()) {
    // The limit is also tested only between steps, so a slow step can overrun it by its own
    // length.
    if (p_seconds > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= p_seconds) {
      break;
    }
    p_step();
  }
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
}

}  // namespace Cli
