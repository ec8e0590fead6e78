// Runs the fault relay until a time limit or Ctrl-C, then prints what it did.
#include "cli/UdpRelayCommand.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Foreground.h"

namespace Cli {
namespace {

// The only state shared between the signal handler and the relay loop. The handler just flips it;
// the loop does the relay call and the printing, which don't belong in a signal handler.
std::atomic<bool> g_silent{false};

// SIGUSR1 turns the relay silent and back: the path that goes dead without a word.
extern "C" void OnToggleSilence(int) { g_silent.store(!g_silent.load()); }

}  // namespace

int RunUdpRelay(const UdpRelayOptions& p_options) {
  if (p_options.seconds < 0) return Fail(kUsageError, "--seconds must be 0 or more");
  UdpRelay::Relay relay(p_options.relay);
  if (const Engine::Outcome started = relay.Start(); !started) {
    const std::string& error = started.reason();
    return Fail(error.find("bind") != std::string::npos ? kFailed : kUsageError, error);
  }
  std::cout << "relaying 127.0.0.1:" << relay.Port() << " -> " << p_options.relay.targetHost << ":"
            << p_options.relay.targetPort << " (" << UdpRelay::Describe(p_options.relay) << ")" << std::endl;

  g_silent.store(false);
  const auto previousUsr1 = std::signal(SIGUSR1, OnToggleSilence);
  RunInForeground(p_options.seconds, [&relay] {
    const bool silent = g_silent.load();
    if (silent != relay.IsSilent()) {
      relay.Silent(silent);
      std::cout << (silent ? "silent" : "forwarding again") << std::endl;
    }
    relay.Wait(20);
  });
  std::signal(SIGUSR1, previousUsr1);
  const UdpRelay::RelayCounters counters = relay.Counters();
  std::cout << "relay stopped: " << counters.received << " received, " << counters.forwarded << " forwarded, "
            << counters.dropped << " dropped, " << counters.duplicated << " duplicated, " << counters.reordered
            << " held back, " << relay.Phones() << " phones" << std::endl;
  return 0;
}

// The options are bound to the fields of p_options, which must therefore outlive parsing. Port 0
// is allowed for listening, where it means a free port, but not as a destination.
void DescribeUdpRelay(CommandLine& p_line, UdpRelayOptions& p_options) {
  auto& knobs = p_options.relay;
  p_line.Summary("Relay UDP on loopback between phones and a console, dropping, duplicating, reordering and delaying")
      .Whole("--listen", knobs.listenPort, 0, 65535, "Port phones send to; 0 picks a free one")
      .Text("--to-host", knobs.targetHost, "The console's numeric IPv4 address")
      .Whole("--to-port", knobs.targetPort, 1, 65535, "The console's port")
      .Required()
      .Number("--loss", knobs.loss, 0.0, 1.0, "Share of datagrams dropped (0..1)")
      .Number("--duplicate", knobs.duplicate, 0.0, 1.0, "Share of datagrams sent twice (0..1)")
      .Number("--reorder", knobs.reorder, 0.0, 1.0, "Share of datagrams held back so later ones overtake (0..1)")
      .Number("--reorder-ms", knobs.reorderMs, 0.0, 10000.0, "How long a reordered datagram is held back")
      .Number("--delay-ms", knobs.delayMs, 0.0, 10000.0, "Fixed delay of every datagram")
      .Number("--jitter-ms", knobs.jitterMs, 0.0, 10000.0, "Random extra delay, up to this")
      .Whole("--seed", knobs.seed, "Seed of the fault choices")
      .Number("--seconds", p_options.seconds, 0.0, 86400.0, "Stop after this long; 0 runs until Ctrl-C");
}

}  // namespace Cli
