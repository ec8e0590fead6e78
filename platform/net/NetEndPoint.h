// A remote or local UDP endpoint: IP address text (normalized) and port.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Net {

class NetEndPoint {
 public:
  NetEndPoint() = default;
  // The address is kept as given; use Parse to normalize text from outside.
  NetEndPoint(std::string p_address, int p_port) : address_(std::move(p_address)), port_(p_port) {}

  // A numeric IPv4 or IPv6 address in any accepted spelling; nothing when it is not one.
  static std::optional<NetEndPoint> Parse(std::string_view p_address, int p_port);
  // Numeric address or a host name (first IPv4 result preferred); nothing when it does not resolve.
  static std::optional<NetEndPoint> Resolve(std::string_view p_host, int p_port);

  const std::string& Address() const { return address_; }
  int Port() const { return port_; }
  bool IsIPv6() const { return address_.find(':') != std::string::npos; }
  // "ip:port", IPv6 as "[ip]:port".
  std::string ToString() const;

  friend bool operator==(const NetEndPoint&, const NetEndPoint&) = default;
  friend auto operator<=>(const NetEndPoint&, const NetEndPoint&) =
      default;  // NOLINT(modernize-use-nullptr): clang-tidy 14 misreads the defaulted comparison

 private:
  std::string address_;
  int port_ = 0;
};

}  // namespace Net

template <>
struct std::hash<Net::NetEndPoint> {
  std::size_t operator()(const Net::NetEndPoint& p_endpoint) const noexcept {
    return std::hash<std::string>{}(p_endpoint.Address()) * 31u + static_cast<std::size_t>(p_endpoint.Port());
  }
};
