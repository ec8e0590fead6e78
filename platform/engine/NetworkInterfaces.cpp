#include "platform/engine/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/engine/Log.h"

namespace Engine {
namespace {

bool LooksLikeCellularModem(std::string_view p_name) {
  constexpr std::array<std::string_view, 5> prefixes{"rmnet", "wwan", "ccmni", "pdp_ip", "v4-rmnet"};
  for (std::string_view prefix : prefixes) {
    if (p_name.starts_with(prefix)) return true;
  }
  return false;
}

// Whether the address could carry traffic beyond this machine and its link.
bool IsRoutableAddress(int p_family, const std::string& p_address) {
  if (p_family == AF_INET) {
    in_addr v4{};
    if (inet_pton(AF_INET, p_address.c_str(), &v4) != 1) return false;
    const uint32_t host = ntohl(v4.s_addr);
    const bool zero = host == 0;  // 0.0.0.0
    const bool loopback = (host >> 24) == 127;
    const bool linkLocal = (host >> 16) == 0xA9FE;  // 169.254.0.0/16
    return !zero && !loopback && !linkLocal;
  }
  if (p_family == AF_INET6) {
    const std::string bare = p_address.substr(0, p_address.find('%'));
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return false;
    const unsigned char* bytes = v6.s6_addr;
    const bool linkLocal = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;  // fe80::/10
    bool allZeroButLast = true;
    for (int i = 0; i < 15; ++i) allZeroButLast = allZeroButLast && bytes[i] == 0;
    const bool zeroOrLoopback = allZeroButLast && bytes[15] <= 1;  // :: and ::1
    return !linkLocal && !zeroOrLoopback;
  }
  return false;
}

}  // namespace

std::vector<NetworkInterface> ListNetworkInterfaces() {
  std::vector<NetworkInterface> result;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Error(std::string("ListNetworkInterfaces: getifaddrs failed: ") + std::strerror(errno));
    return result;
  }
  try {
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      if (entry->ifa_addr == nullptr) continue;
      const int family = entry->ifa_addr->sa_family;
      if (family != AF_INET && family != AF_INET6) continue;
      const socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
      std::array<char, NI_MAXHOST> text{};
      if (getnameinfo(entry->ifa_addr, length, text.data(), text.size(), nullptr, 0, NI_NUMERICHOST) != 0) continue;
      NetworkInterface item;
      item.name = entry->ifa_name ? entry->ifa_name : "";
      item.family = family;
      item.address = text.data();
      item.up = (entry->ifa_flags & IFF_UP) != 0;
      item.running = (entry->ifa_flags & IFF_RUNNING) != 0;
      item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
      result.push_back(std::move(item));
    }
  } catch (const std::exception& e) {  // out of memory while copying: report and return what we have
    Log::Error(std::string("ListNetworkInterfaces: ") + e.what());
  }
  freeifaddrs(list);
  return result;
}

NetworkReachability ReachabilityFromInterfaces(const std::vector<NetworkInterface>& p_interfaces) {
  bool carrier = false;
  for (const NetworkInterface& item : p_interfaces) {
    if (!item.up || !item.running || item.loopback) continue;
    if (!IsRoutableAddress(item.family, item.address)) continue;
    if (!LooksLikeCellularModem(item.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    carrier = true;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability ReachabilityCache::Get() {
  const double now = now_();
  // A clock that went back (another runtime's) reads again too.
  if (!known_ || now - readAt_ >= maxAge_ || now < readAt_) {
    value_ = read_();
    readAt_ = now;
    known_ = true;
  }
  return value_;
}

}  // namespace Engine
