/*
 * One handler stores the number of the latest signal in a process-wide atomic. The earlier actions
 * are process-wide too, so guards must not overlap: a second would save the first one's handler as
 * the earlier action.
 */
#include "cli/Interrupt.h"

#include <atomic>
#include <csignal>

namespace Cli {
namespace {

std::atomic<int> g_signal{0};
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

extern "C" void OnPhoneSideInterrupt(int p_signal) { g_signal.store(p_signal); }

}  // namespace

InterruptGuard::InterruptGuard() {
  // Cleared before the handlers go in, so a new signal isn't wiped.
  g_signal.store(0);
  struct sigaction action {};
  action.sa_handler = OnPhoneSideInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &g_previousInt);
  ::sigaction(SIGTERM, &action, &g_previousTerm);
}

InterruptGuard::~InterruptGuard() {
  ::sigaction(SIGINT, &g_previousInt, nullptr);
  ::sigaction(SIGTERM, &g_previousTerm, nullptr);
}

const char* InterruptGuard::Received() {
  switch (g_signal.load()) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return nullptr;
  }
}

}  // namespace Cli
