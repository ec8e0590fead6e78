// Endpoint parsing and name resolution.
#include "platform/net/NetEndPoint.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace Net {

// Turns address text into endpoints that can be compared as text. Parse accepts only numeric
// addresses and rewrites them through inet_pton and inet_ntop, so different spellings of one
// address end up equal. Resolve tries Parse first and asks the system resolver only for names.
// Failure is an empty optional, not an exception.
std::optional<NetEndPoint> NetEndPoint::Parse(std::string_view p_address, int p_port) {
  if (p_port < 0 || p_port > 65535 || p_address.empty() || p_address.size() > 64) return std::nullopt;
  std::string text(p_address);
  // Brackets are dropped, so that "[::1]" is read as "::1".
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  char normalized[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    inet_ntop(AF_INET, &v4, normalized, sizeof normalized);
    return NetEndPoint(normalized, p_port);
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    // Brings equal addresses to one spelling: "0:0:0:0:0:0:0:1" becomes "::1". Endpoint comparison
    // and hashing work on this text.
    inet_ntop(AF_INET6, &v6, normalized, sizeof normalized);
    return NetEndPoint(normalized, p_port);
  }
  return std::nullopt;
}

std::optional<NetEndPoint> NetEndPoint::Resolve(std::string_view p_host, int p_port) {
  if (auto numeric = Parse(p_host, p_port)) return numeric;
  // Parse also fails for a bad port, so the port is tested again before a lookup is spent on it.
  if (p_port < 0 || p_port > 65535 || p_host.empty() || p_host.size() > 253) return std::nullopt;
  addrinfo hints{};  // any address family
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* results = nullptr;
  const std::string host(p_host);
  if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0 || results == nullptr) return std::nullopt;
  std::optional<NetEndPoint> found;
  // The first pass takes only IPv4 results and the second only IPv6, so an IPv6 address listed
  // first still loses to a later IPv4 one.
  for (int pass = 0; pass < 2 && !found; ++pass) {
    for (addrinfo* it = results; it != nullptr && !found; it = it->ai_next) {
      char text[INET6_ADDRSTRLEN] = {};
      if (pass == 0 && it->ai_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(it->ai_addr)->sin_addr, text, sizeof text);
        found = NetEndPoint(text, p_port);
      } else if (pass == 1 && it->ai_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(it->ai_addr)->sin6_addr, text, sizeof text);
        found = NetEndPoint(text, p_port);
      }
    }
  }
  freeaddrinfo(results);
  return found;
}

std::string NetEndPoint::ToString() const {
  // Without brackets, the port could not be told from the last group of an IPv6 address.
  if (IsIPv6()) return "[" + address_ + "]:" + std::to_string(port_);
  return address_ + ":" + std::to_string(port_);
}

}  // namespace Net
