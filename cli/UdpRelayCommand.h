// `companion udp-relay`: the loopback fault relay between a phone and a console, in the
// foreground. SIGUSR1 makes it silent (nothing forwarded either way) and the next one undoes that.
#pragma once

#include "tools/udp-relay/UdpRelay.h"

namespace Cli {

class CommandLine;

struct UdpRelayOptions {
  UdpRelay::RelayOptions relay;  // --listen, --to-host, --to-port and the fault knobs
  double seconds = 0;            // --seconds: stop after this long; 0 runs until Ctrl-C
};

// The command's summary and options, declared on its command line.
void DescribeUdpRelay(CommandLine& p_line, UdpRelayOptions& p_options);

// 0 after a clean stop; 1 when the relay cannot listen; 2 for a bad option.
int RunUdpRelay(const UdpRelayOptions& p_options);

}  // namespace Cli
