// Whether anything accepts a TCP connection at a pairing service's address: tells "nothing is
// there" from a service that answered with an error.
#pragma once

#include <string>

namespace Cli {

// p_hostPort is "host" (port 443) or "host:port"; false when the name does not resolve or no
// address of it accepts within p_timeoutMs.
bool AcceptsConnections(const std::string& p_hostPort, int p_timeoutMs);

}  // namespace Cli
