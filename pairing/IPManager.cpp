// The machine's addresses by family, from the engine's interface listing.
#include "pairing/IPManager.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace Haldor::Companion {
namespace {

// Filters the engine's interface listing by address family and returns the addresses as text, in
// listing order. The overloads without a listing fetch a fresh one and pass it to the same walk,
// after checking for IPv6 support when that family is asked for. Nothing is cached, so each such
// call sees the interfaces as they are then.
std::string PadLeft(std::string_view p_text, std::size_t p_width) {
  std::string out;
  // The size test keeps the unsigned subtraction from wrapping when the text is wider than the
  // column; such text stays whole.
  if (p_text.size() < p_width) out.assign(p_width - p_text.size(), ' ');
  out.append(p_text);
  return out;
}

bool StartsWithAny(std::string_view p_name, std::initializer_list<std::string_view> p_prefixes) {
  for (const auto prefix : p_prefixes) {
    if (p_name.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

std::string IPManager::InterfaceTypeName(const Engine::NetworkInterface& p_interface) {
  // The loopback flag is tested first, so it wins over whatever the name suggests.
  if (p_interface.loopback) return "Loopback";
  const std::string_view name = p_interface.name;
  if (StartsWithAny(name, {"wl", "wifi", "ath", "ra"})) return "Wireless80211";
  if (StartsWithAny(name, {"eth", "en", "em", "eno", "ens", "enp"})) return "Ethernet";
  if (StartsWithAny(name, {"ppp"})) return "Ppp";
  // Matching is by prefix only, so "utun3" needs its own entry beside "tun".
  if (StartsWithAny(name, {"tun", "tap", "wg", "utun"})) return "Tunnel";
  return "Unknown";
}

bool IPManager::SupportsIPv6() {
  // Opening a datagram socket sends nothing; any failure to open it counts as no IPv6.
  const int probe = ::socket(AF_INET6, SOCK_DGRAM, 0);
  if (probe < 0) return false;
  ::close(probe);
  return true;
}

std::vector<std::string> IPManager::GetAllIPs(const std::vector<Engine::NetworkInterface>& p_interfaces,
                                              ADDRESSFAM p_Addfam, bool p_includeDetails) {
  const int family = p_Addfam == ADDRESSFAM::IPv4 ? AF_INET : AF_INET6;
  std::vector<std::string> addresses;
  for (const auto& entry : p_interfaces) {
    if (entry.family != family) continue;
    if (p_Addfam == ADDRESSFAM::IPv4 && p_includeDetails) {
      // "eth0" becomes "  eth0" and "Ethernet" becomes "  Ethernet"; "Wireless80211" has 13
      // characters and exceeds its column uncut.
      addresses.push_back(entry.address + "  " + PadLeft(entry.name, 6) + PadLeft(InterfaceTypeName(entry), 10));
    } else {
      addresses.push_back(entry.address);
    }
  }
  return addresses;
}

std::string IPManager::GetIP(const std::vector<Engine::NetworkInterface>& p_interfaces, ADDRESSFAM p_Addfam) {
  const auto addresses = GetAllIPs(p_interfaces, p_Addfam, false);
  // The last match in listing order wins; the empty check is needed because back() on an empty
  // vector is undefined.
  return addresses.empty() ? std::string() : addresses.back();
}

std::vector<std::string> IPManager::GetAllIPs(ADDRESSFAM p_Addfam, bool p_includeDetails) {
  if (p_Addfam == ADDRESSFAM::IPv6 && !SupportsIPv6()) return {};
  return GetAllIPs(Engine::ListNetworkInterfaces(), p_Addfam, p_includeDetails);
}

std::string IPManager::GetIP(ADDRESSFAM p_Addfam) {
  const auto addresses = GetAllIPs(p_Addfam, false);
  return addresses.empty() ? std::string() : addresses.back();
}

}  // namespace Haldor::Companion
