/*
 * Parses the address with inet_pton, first as IPv4, then as IPv6, and refuses forms that do not
 * name one host. Nothing is resolved, so a host name fails both parses and reaches the last
 * return.
 */
#include "link/GameAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/engine/PrintableText.h"

namespace Haldor::Network::Client {

std::string GameAddressProblem(std::string_view p_address) {
  const std::string quoted = "\"" + Engine::PrintableText(p_address, 64) + "\"";
  const std::string text(p_address.substr(0, std::min<std::size_t>(p_address.size(), 64)));
  // Text over 64 characters was cut above, so the sizes differ. An embedded NUL must be caught
  // here, because inet_pton stops at it and would judge only the part before it.
  if (text.size() != p_address.size() || text.find('\0') != std::string::npos) {
    return "the game address " + quoted + " is not an IP address";
  }
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    const std::uint32_t host = ntohl(v4.s_addr);
    if (host == 0) return "the game address " + quoted + " is unspecified (0.0.0.0 names no host)";
    if (host == 0xFFFFFFFFu) {
      return "the game address " + quoted + " is the broadcast address: the connection code would reach every host";
    }
    if ((host >> 28) == 0xE) {
      return "the game address " + quoted + " is a multicast address: the connection code would reach a group of hosts";
    }
    return {};
  }
  std::array<std::uint8_t, 16> v6{};
  if (inet_pton(AF_INET6, text.c_str(), v6.data()) == 1) {
    const std::array<std::uint8_t, 16> zero{};
    if (v6 == zero) return "the game address " + quoted + " is unspecified (:: names no host)";
    const std::array<std::uint8_t, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(v6.data(), mapped.data(), mapped.size()) == 0) {
      char dotted[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, v6.data() + 12, dotted, sizeof dotted);
      const std::string problem = GameAddressProblem(dotted);
      return problem.empty() ? problem : "the game address " + quoted + " maps an IPv4 address that is refused";
    }
    if (v6[0] == 0xFF) {
      return "the game address " + quoted + " is a multicast address: the connection code would reach a group of hosts";
    }
    return {};
  }
  return "the game address " + quoted +
         " is not an IP address (a host name is not accepted where the game's IP belongs)";
}

}  // namespace Haldor::Network::Client
