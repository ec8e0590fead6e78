// Whether the game address of a pairing answer may receive the connection requests, which carry
// the connection code: only one numeric host address does. Private and loopback addresses are
// the usual case (the console is on the LAN, or a simulator on this machine).
#pragma once

#include <string>
#include <string_view>

namespace Haldor::Network::Client {

// Empty when the address is usable; otherwise why not, in words for a log line (the address
// itself is printed escaped, as it came from the network).
std::string GameAddressProblem(std::string_view p_address);

}  // namespace Haldor::Network::Client
