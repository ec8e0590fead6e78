// Runs the fault relay until a time limit or Ctrl-C, then prints what it did.
#include "cli/UdpRelayCommand.h"

#include <iostream>

#include "cli/Foreground.h"

namespace Cli {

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

  RunInForeground(p_options.seconds, [&relay] { relay.Wait(20); });
  const UdpRelay::RelayCounters counters = relay.Counters();
  std::cout << "relay stopped: " << counters.received << " received, " << counters.forwarded << " forwarded, "
            << counters.dropped << " dropped, " << counters.duplicated << " duplicated, " << counters.reordered
            << " held back, " << relay.Phones() << " phones" << std::endl;
  return 0;
}

}  // namespace Cli
