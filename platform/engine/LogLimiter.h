// Lines that a remote peer can cause (a stranger's datagrams, a flood of bad requests) go
// through a limiter: the first line of each kind is written in full, the ones after it within
// the interval are only counted, and the count is written with the next line of that kind once
// the interval has passed (or by Flush), with the last of them. A flood costs a line per interval
// and kind, not one a datagram.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace Engine {

class LogLimiter {
 public:
  using NowFunction = std::function<double()>;
  // Where the lines go: the engine's log by default, a command's terminal lines otherwise.
  using WriteFunction = std::function<void(LogLevel, std::string_view)>;

  // p_now gives seconds on any steady scale; the default reads the process's steady clock.
  explicit LogLimiter(double p_intervalSeconds = 5.0, NowFunction p_now = {}, WriteFunction p_write = {});

  // Writes p_message at p_level when it is the first of p_kind, or the first after a quiet
  // interval; otherwise counts it, and once the interval has passed writes the count instead.
  // p_count lines alike at once (a batch counted elsewhere). True when a line was written.
  // The engine's log gets the text escaped (control characters, invalid UTF-8).
  bool Write(LogLevel p_level, std::string_view p_kind, std::string_view p_message, long long p_count = 1);
  bool Info(std::string_view p_kind, std::string_view p_message) { return Write(LogLevel::Info, p_kind, p_message); }
  bool Warning(std::string_view p_kind, std::string_view p_message) {
    return Write(LogLevel::Warning, p_kind, p_message);
  }
  bool Error(std::string_view p_kind, std::string_view p_message) { return Write(LogLevel::Error, p_kind, p_message); }

  // Writes the count of every kind that has lines held back (at the end of a run, so the
  // last burst is not lost).
  void Flush();
  // Lines of p_kind seen in all, written or counted.
  long long Seen(std::string_view p_kind) const;

  // The one limiter of the process, for code without an owner of its own to hold one.
  static LogLimiter& Shared();

 private:
  struct Kind {
    LogLevel level = LogLevel::Info;
    double windowStart = 0;
    long long held = 0;
    long long seen = 0;
    std::string lastMessage;
  };
  void WriteHeld(const std::string& p_kind, Kind& p_state, double p_now);

  double interval_;
  NowFunction now_;
  WriteFunction write_;
  mutable std::mutex mutex_;  // the net library's thread and the main thread may both log
  std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace Engine
