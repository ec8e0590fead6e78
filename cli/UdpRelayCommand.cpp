// Runs the fault relay until a time limit or Ctrl-C, then prints what it did.
#include "cli/UdpRelayCommand.h"

#include <iostream>

#include "cli/CommandOutput.h"
#include "cli/Interrupt.h"

namespace Cli {
namespace {

}  // namespace

int RunUdpRelay(const UdpRelayOptions& p_options) {
  if (p_options.seconds < 0) return Fail(kUsageError, "--seconds must be 0 or more");
  UdpRelay::Relay relay(p_options.relay);
  std::string error;
  if (!relay.Start(&error)) return Fail(error.find("bind") != std::string::npos ? kFailed : kUsageError, error);
  std::cout << "relaying 127.0.0.1:" << relay.Port() << " -> " << p_options.relay.targetHost << ":"
            << p_options.relay.targetPort << " (" << UdpRelay::Describe(p_options.relay) << ")" << std::endl;

  RunUntilInterrupted(p_options.seconds, [&relay] { relay.Wait(20); });
  const UdpRelay::RelayCounters counters = relay.Counters();
  std::cout << "relay stopped: " << counters.received << " received, " << counters.forwarded << " forwarded, "
            << counters.dropped << " dropped, " << counters.duplicated << " duplicated, " << counters.reordered
            << " held back, " << relay.Phones() << " phones" << std::endl;
  return 0;
}

}  // namespace Cli
