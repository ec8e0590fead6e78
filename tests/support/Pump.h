// Running a test's frame loop while real sockets and HTTPS requests work on their own threads:
// frames of manual time until a condition holds, bounded by wall time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/http/Request.h"
#include "tests/support/TestRuntime.h"

namespace Testing {

// Frames of p_frame seconds of app time until p_done holds, for at most p_wallSeconds of wall
// time; between frames it waits a moment for the HTTP transfers and the sockets' threads.
inline bool PumpUntil(TestRuntime& p_runtime, double p_frame, const std::function<bool()>& p_done,
                      double p_wallSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(p_wallSeconds);
  while (std::chrono::steady_clock::now() < end) {
    p_runtime.Frame(p_frame);
    if (p_done()) return true;
    Http::WaitForActivity(std::chrono::milliseconds(1));  // returns at once when nothing is in flight
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return p_done();
}

}  // namespace Testing
