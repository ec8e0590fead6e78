/*
 * Thins out repeated log lines: the first of a kind is written at once, and those that follow
 * within the interval are counted and later summed up in one line. No timer runs, so a held count
 * waits for the next Write of its kind or for Flush. The per-kind state is guarded by mutex_,
 * which stays locked while a line is written.
 */
#include "platform/engine/LogLimiter.h"

#include <chrono>
#include <cmath>

#include "platform/engine/PrintableText.h"

namespace Engine {
namespace {

constexpr std::size_t kLongestLine = 2000;

// The engine's log, escaped: a limited line is one a stranger's bytes can reach.
void WriteLine(LogLevel p_level, std::string_view p_text) {
  const std::string printable = PrintableText(p_text, kLongestLine);
  switch (p_level) {
    case LogLevel::Info:
      Log::Info(printable);
      break;
    case LogLevel::Warning:
      Log::Warning(printable);
      break;
    case LogLevel::Error:
    // Log::Exception takes an exception object, not text, so this level goes out as an error.
    case LogLevel::Exception:
      Log::Error(printable);
      break;
  }
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

LogLimiter::LogLimiter(double p_intervalSeconds, NowFunction p_now, WriteFunction p_write)
    : interval_(p_intervalSeconds > 0 ? p_intervalSeconds : 5.0),
      now_(p_now ? std::move(p_now) : SteadySeconds),
      write_(p_write ? std::move(p_write) : WriteLine) {}

bool LogLimiter::Write(LogLevel p_level, std::string_view p_kind, std::string_view p_message, long long p_count) {
  if (p_count <= 0) return false;
  std::lock_guard lock(mutex_);
  const double now = now_();
  auto found = kinds_.find(p_kind);
  if (found == kinds_.end()) found = kinds_.emplace(std::string(p_kind), Kind{}).first;
  Kind& state = found->second;
  const bool first = state.seen == 0;
  state.seen += p_count;
  state.level = p_level;
  // With a 5 s interval and single lines at 0, 2 and 6 s, the first is written, the second is
  // held, and the third raises held to 2 and brings the summary "2 more like it in the last 6 s".
  const bool quietLongEnough = now - state.windowStart >= interval_;
  if (first || (quietLongEnough && state.held == 0)) {
    write_(p_level, p_message);
    state.windowStart = now;
    state.held += p_count - 1;  // the rest of a batch is counted as held back
    if (state.held > 0) state.lastMessage.assign(p_message);
    return true;
  }
  state.held += p_count;
  state.lastMessage.assign(p_message);
  if (!quietLongEnough) return false;
  WriteHeld(found->first, state, now);
  state.windowStart = now;
  return true;
}

// The caller holds mutex_ and moves windowStart only afterwards, because the span is measured from
// the old value.
void LogLimiter::WriteHeld(const std::string& p_kind, Kind& p_state, double p_now) {
  if (p_state.held == 0) return;
  const long long seconds = std::lround(p_now - p_state.windowStart);
  write_(p_state.level, p_kind + ": " + std::to_string(p_state.held) + " more like it in the last " +
                            std::to_string(seconds < 1 ? 1 : seconds) + " s (the last: " + p_state.lastMessage + ")");
  p_state.held = 0;
}

void LogLimiter::Flush() {
  std::lock_guard lock(mutex_);
  const double now = now_();
  for (auto& [kind, state] : kinds_) {
    if (state.held == 0) continue;
    WriteHeld(kind, state, now);
    // The summary opens a new window, so the kind's next line is held if it comes within the
    // interval.
    state.windowStart = now;
  }
}

long long LogLimiter::Seen(std::string_view p_kind) const {
  std::lock_guard lock(mutex_);
  const auto found = kinds_.find(p_kind);
  return found == kinds_.end() ? 0 : found->second.seen;
}

LogLimiter& LogLimiter::Shared() {
  static LogLimiter shared;
  return shared;
}

}  // namespace Engine
