#include "cli/StreamLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "cli/CommandOutput.h"
#include "cli/Interrupt.h"
#include "link/LiteNetGameClient.h"
#include "transport/LiteNetClient.h"

namespace Cli {
namespace {

constexpr int kBarCells = 10;

// Ten cells of 6 dB each: an rms of 0.1 is -20 dB, (-20 + 60) / 6 rounds to 7, so seven cells are
// filled. Zero is caught before the logarithm, which would give minus infinity.
std::string Bar(float p_rms) {
  // -60 dB (or silence) is an empty bar, full scale a full one.
  const double db = p_rms > 0 ? 20.0 * std::log10(p_rms) : -60.0;
  const int cells = std::clamp(static_cast<int>(std::lround((db + 60.0) / 6.0)), 0, kBarCells);
  std::string bar = "[" + std::string(static_cast<std::size_t>(cells), '#') +
                    std::string(static_cast<std::size_t>(kBarCells - cells), '-') + "] ";
  char text[16];
  std::snprintf(text, sizeof text, "%3.0f dB", std::max(db, -60.0));
  return bar + text;
}

// Reads the first connected peer only; a missing transport and an empty peer list both give no
// value, shown as "-".
std::optional<int> RoundTrip(const PhoneSession& p_phone) {
  if (!p_phone.transport || p_phone.transport->ConnectedPeers().empty()) return std::nullopt;
  return p_phone.transport->ConnectedPeers().front()->RoundTripTime();
}

}  // namespace

std::string FormatStatus(const StreamStatus& p_status) {
  std::string line = "level " + Bar(p_status.rms) + " | " + std::to_string(p_status.frames) + " frames, " +
                     std::to_string(p_status.samples) + " samples | rtt " +
                     (p_status.rttMs ? std::to_string(*p_status.rttMs) + " ms" : std::string("-"));
  if (p_status.serviceMs) line += " | pairing service " + std::to_string(*p_status.serviceMs) + " ms";
  // A drop count is enough to show this part, so it can read "backlog 0 ms" with samples dropped.
  if (p_status.backlogMs > 0 || p_status.backlogDropped > 0) {
    line += " | backlog " + std::to_string(p_status.backlogMs) + " ms";
    if (p_status.backlogDropped > 0) line += ", " + std::to_string(p_status.backlogDropped) + " samples dropped";
  }
  return line;
}

void ConsoleLines::Line(const std::string& p_text) {
  // Returns to the first column and erases to the end of the line, so a shorter text leaves no
  // remains of the status.
  if (statusShown_) std::cout << "\r\x1b[K";
  statusShown_ = false;
  std::cout << p_text << std::endl;
}

void ConsoleLines::Step(const std::string& p_text) { Line(Stamp() + p_text); }

void ConsoleLines::Status(const std::string& p_text) {
  if (!terminal_) {
    std::cout << p_text << std::endl;
    return;
  }
  // No newline ends this text, so it must be flushed to appear at once.
  std::cout << "\r\x1b[K" << p_text << std::flush;
  statusShown_ = true;
}

// Ends the standing status line but leaves it readable. A second call does nothing, so the
// destructor may follow an explicit call.
void ConsoleLines::Finish() {
  if (statusShown_) std::cout << std::endl;
  statusShown_ = false;
}

namespace {

// The once-a-second status line of a stream.
void ShowStatus(PhoneSession& p_phone, ConsoleLines& p_lines, bool p_serviceUsed) {
  StreamStatus status;
  status.rms = p_phone.TakeLevel();
  status.frames = p_phone.stats().framesSent;
  status.samples = p_phone.stats().samplesSent;
  status.rttMs = RoundTrip(p_phone);
  const float latency = p_phone.game ? p_phone.game->Latency() : 0.0f;
  if (p_serviceUsed && latency > 0) status.serviceMs = static_cast<int>(std::lround(latency * 1000));
  if (p_phone.game) {
    status.backlogMs = p_phone.game->BacklogMs();
    status.backlogDropped = p_phone.game->BacklogDroppedSamples();
  }
  p_lines.Status(FormatStatus(status));
}

// A clean end: the console is told, rather than left to notice 5 s of silence.
void EndCleanly(Engine::Runtime& p_runtime, PhoneSession& p_phone) {
  // The acknowledgements of the last frames are a round trip away.
  const double settle = p_runtime.clock().Now() + 0.5;
  p_runtime.Run([&] {
    p_phone.CountAcknowledged();
    const auto& stats = p_phone.stats();
    return !stats.linkDown && stats.samplesAcknowledged < stats.samplesSent && p_runtime.clock().Now() < settle;
  });
  p_phone.Disconnect();
  const double drain = p_runtime.clock().Now() + 0.2;
  p_runtime.Run([&] { return p_runtime.clock().Now() < drain; });
}

}  // namespace

StreamEnd StreamUntilDone(Engine::Runtime& p_runtime, PhoneSession& p_phone, ConsoleLines& p_lines, double p_seconds,
                          bool p_serviceUsed) {
  const double start = p_runtime.clock().Now();
  double nextStatus = start + 1.0;
  StreamEnd end;
  auto noteForgeries = [&] {
    if (!p_phone.transport || p_phone.transport->ConnectedPeers().empty()) return;
    const Net::NetStatistics link = p_phone.transport->ConnectedPeers().front()->Statistics();
    end.implausibleAcks = std::max(end.implausibleAcks, link.ImplausibleAcks);
    end.gateRefused = std::max(end.gateRefused, link.GateRefused);
  };
  p_runtime.Run([&] {
    const double now = p_runtime.clock().Now();
    noteForgeries();
    p_phone.CountAcknowledged();
    if (p_phone.stats().linkDown) {
      end.why = p_phone.stats().linkDownReason;
      end.linkDown = true;
      end.linkLost = !p_phone.stats().consoleClosed;
      return false;
    }
    if (const char* signal = InterruptGuard::Received()) {
      end.why = std::string("stopped by ") + signal;
      return false;
    }
    if (p_seconds > 0 && now - start >= p_seconds) {
      char text[48];
      std::snprintf(text, sizeof text, "--seconds %g are up", p_seconds);
      end.why = text;
      return false;
    }
    if (now >= nextStatus) {
      nextStatus += 1.0;
      ShowStatus(p_phone, p_lines, p_serviceUsed);
    }
    return true;
  });
  p_lines.Finish();
  if (!p_phone.stats().linkDown) EndCleanly(p_runtime, p_phone);
  p_phone.FlushCommandLines();  // the console's last repeated commands, counted
  return end;
}

void PrintSummary(ConsoleLines& p_lines, const PhoneSession& p_phone, const StreamEnd& p_end) {
  const auto& stats = p_phone.stats();
  p_lines.Line("ended: " + (p_end.linkDown ? "link down: " + p_end.why : p_end.why));
  p_lines.Line("assignments: " + std::to_string(stats.assignments.size()) + ", MIC_ON: " + std::to_string(stats.micOn) +
               ", MIC_OFF: " + std::to_string(stats.micOff));
  const long long dropped = p_phone.game ? p_phone.game->BacklogDroppedSamples() : 0;
  p_lines.Line("sent " + std::to_string(stats.framesSent) + " frames, " + std::to_string(stats.samplesSent) +
               " samples; the console acknowledged " + std::to_string(stats.samplesAcknowledged) + " samples" +
               (stats.samplesDropped > 0
                    ? ", " + std::to_string(stats.samplesDropped) + " samples dropped (the link refused their frames)"
                    : std::string()) +
               (dropped > 0 ? ", " + std::to_string(dropped) + " dropped from the backlog" : std::string()));
  // Acks are not sealed: these only show that someone forges them, not what they cost.
  if (p_end.implausibleAcks > 0 || p_end.gateRefused > 0) {
    p_lines.Line("forged traffic: " + std::to_string(p_end.implausibleAcks) + " implausible acks, " +
                 std::to_string(p_end.gateRefused) + " messages refused by their tag before delivery");
  }
}

}  // namespace Cli
