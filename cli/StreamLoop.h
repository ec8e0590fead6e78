// The phone's streaming loop, shared by `companion stream` and `companion phone`: frames until
// the console ends the link, the time is up or Ctrl-C / SIGTERM, with one status line a second
// (level, frames and samples sent, the link's round-trip time, the pairing service's latency
// when known), rewritten in place on a terminal and one line each otherwise. Then a clean
// disconnect and the summary.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/PhoneSession.h"
#include "platform/engine/Runtime.h"

namespace Cli {

struct StreamStatus {
  float rms = 0;  // of the loudest batch since the last line, 0 … 1
  long long frames = 0;
  long long samples = 0;
  std::optional<int> rttMs;      // none before the link is up
  std::optional<int> serviceMs;  // none when no pairing service was used
  int backlogMs = 0;             // audio waiting on the phone for room in the link
  long long backlogDropped = 0;  // samples dropped from that backlog
};

// "level [######----] -12 dB | 120 frames, 245760 samples | rtt 1 ms | pairing service 35 ms",
// then "| backlog 250 ms, 4800 samples dropped" once the phone has had to keep audio back.
std::string FormatStatus(const StreamStatus& p_status);

// Where the phone's lines go: status lines rewritten in place on a terminal; every other line
// first clears a status line standing there.
class ConsoleLines {
 public:
  explicit ConsoleLines(bool p_terminal) : terminal_(p_terminal) {}
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;
  ~ConsoleLines() { Finish(); }
  void Line(const std::string& p_text);
  // A step of the session ("link up", "MIC_ON"), stamped as every command stamps its steps.
  void Step(const std::string& p_text);
  void Status(const std::string& p_text);
  void Finish();

 private:
  bool terminal_;
  bool statusShown_ = false;
};

struct StreamEnd {
  std::string why;        // "the console closed the link", "SIGTERM", "--seconds 3 are up"
  bool linkDown = false;  // the link went down by itself
  bool linkLost = false;  // ... and not because the console ended it: the job failed
  // Signs of forged traffic on the link, as last seen before it closed.
  std::uint64_t implausibleAcks = 0;
  std::uint64_t gateRefused = 0;
};

// Runs the runtime's frames. p_seconds 0: no time limit. p_serviceUsed: the pairing service's
// latency belongs in the status line.
StreamEnd StreamUntilDone(Engine::Runtime& p_runtime, PhoneSession& p_phone, ConsoleLines& p_lines, double p_seconds,
                          bool p_serviceUsed);

// The summary lines after the stream: how it ended, the console's commands, what was handed to
// the link and what the console acknowledged of it.
void PrintSummary(ConsoleLines& p_lines, const PhoneSession& p_phone, const StreamEnd& p_end);

}  // namespace Cli
