// Runs the fault relay until a time limit or Ctrl-C, then prints what it did.
#include "cli/UdpRelayCommand.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/Foreground.h"

namespace Cli {
namespace {

std::atomic<bool> g_silent{false};

// SIGUSR1 turns the relay silent and back: the path that goes dead without a word.
extern "C" void OnToggleSilence(int) { g_silent.store(!g_silent.load()); }

}  // namespace

int RunUdpRelay(const UdpRelayOptions& p_options) {
  if (p_options.seconds < 0) {
    std::cerr << "--seconds must be 0 or more\n";
    return 2;
  }
  UdpRelay::Relay relay(p_options.relay);
  std::string error;
  if (!relay.Start(&error)) {
    std::cerr << "udp-relay: " << error << "\n";
    return error.find("bind") != std::string::npos ? 1 : 2;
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

}  // namespace Cli
