/*
 * Turns the system's interface list into plain records and draws conclusions from them.
 * ListNetworkInterfaces copies each IPv4 or IPv6 address with its flags and prefix length;
 * ReachabilityFromInterfaces and IsOnNetworkOf then work on those records alone and make no system
 * calls for a listing. LocalAddressToward goes another way and lets the routing table choose the
 * address. ReachabilityCache holds one answer between calls, with the reading and the clock both
 * supplied by its owner.
 */
#include "platform/engine/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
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
    // inet_pton rejects a "%interface" suffix, so it is cut off first; without a '%' find gives
    // npos and the whole text stays.
    const std::string bare = p_address.substr(0, p_address.find('%'));
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return false;
    const unsigned char* bytes = v6.s6_addr;
    // The prefix is 10 bits long, so only the top two bits of the second byte count: febf::
    // matches (0xBF & 0xC0 is 0x80), fec0:: does not.
    const bool linkLocal = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;  // fe80::/10
    bool allZeroButLast = true;
    for (int i = 0; i < 15; ++i) allZeroButLast = allZeroButLast && bytes[i] == 0;
    const bool zeroOrLoopback = allZeroButLast && bytes[15] <= 1;  // :: and ::1
    return !linkLocal && !zeroOrLoopback;
  }
  return false;
}

int PrefixLength(const sockaddr* p_mask, int p_family) {
  if (p_mask == nullptr || p_mask->sa_family != p_family) return -1;
  const auto* bytes =
      p_family == AF_INET
          ? reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(p_mask)->sin_addr)
          : reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in6*>(p_mask)->sin6_addr);
  const int size = p_family == AF_INET ? 4 : 16;
  int bits = 0;
  for (int i = 0; i < size; ++i) bits += __builtin_popcount(bytes[i]);
  return bits;
}

// The raw bytes of a numeric address of p_family (the "%interface" suffix of IPv6 dropped).
bool AddressBytes(int p_family, const std::string& p_text, unsigned char (&p_bytes)[16]) {
  const std::string bare = p_text.substr(0, p_text.find('%'));
  return inet_pton(p_family, bare.c_str(), p_bytes) == 1;
}

}  // namespace

std::string LocalAddressToward(const std::string& p_host, std::string* p_error) {
  const auto fail = [&](const std::string& p_why) {
    if (p_error) *p_error = p_why;
    return std::string();
  };
  addrinfo hints{};
  // One socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (const int status = getaddrinfo(p_host.c_str(), "443", &hints, &found); status != 0 || found == nullptr) {
    return fail(p_host + " cannot be resolved: " + gai_strerror(status));
  }
  std::string address;
  std::string why = "no route to " + p_host;
  // A name can resolve to several addresses, of both families; they are tried in order until one
  // yields a local address. When none does, the reason reported is that of the last failed connect
  // or getsockname.
  for (const addrinfo* entry = found; entry != nullptr && address.empty(); entry = entry->ai_next) {
    const int probe = socket(entry->ai_family, SOCK_DGRAM, 0);
    if (probe < 0) continue;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    // Connecting a datagram socket only fixes its peer, which makes the kernel pick the route and
    // bind the matching local address; getsockname reads that address back.
    if (connect(probe, entry->ai_addr, entry->ai_addrlen) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
      std::array<char, NI_MAXHOST> text{};
      if (getnameinfo(reinterpret_cast<sockaddr*>(&local), length, text.data(), text.size(), nullptr, 0,
                      NI_NUMERICHOST) == 0) {
        address = text.data();
      }
    } else {
      why = "no route to " + p_host + ": " + std::strerror(errno);
    }
    close(probe);
  }
  freeaddrinfo(found);
  return address.empty() ? fail(why) : address;
}

bool IsOnNetworkOf(const NetworkInterface& p_interface, const std::string& p_address) {
  // An unknown prefix must not pass for length 0, which would match every address of the family.
  if (p_interface.prefixLength < 0) return false;
  unsigned char mine[16] = {}, theirs[16] = {};
  if (!AddressBytes(p_interface.family, p_interface.address, mine) ||
      !AddressBytes(p_interface.family, p_address, theirs)) {
    return false;
  }
  const int size = p_interface.family == AF_INET ? 4 : 16;
  // The clamp keeps the loop and the last-byte comparison inside the address, 4 or 16 bytes.
  const int bits = std::min(p_interface.prefixLength, size * 8);
  for (int i = 0; i < bits / 8; ++i) {
    if (mine[i] != theirs[i]) return false;
  }
  // Whole bytes have settled it. Returning here also avoids reading one byte past the address when
  // the prefix covers all of it.
  if (bits % 8 == 0) return true;
  const auto mask = static_cast<unsigned char>(0xFF << (8 - bits % 8));
  return (mine[bits / 8] & mask) == (theirs[bits / 8] & mask);
}

std::vector<NetworkInterface> ListNetworkInterfaces() {
  std::vector<NetworkInterface> result;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Error(std::string("ListNetworkInterfaces: getifaddrs failed: ") + std::strerror(errno));
    return result;
  }
  // The system's list is freed by hand below, so an exception from the copying must not leave the
  // function before that.
  try {
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      // An interface without an address still has an entry, with a null pointer here.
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
      item.prefixLength = PrefixLength(entry->ifa_netmask, family);
      result.push_back(std::move(item));
    }
  } catch (const std::exception& e) {  // out of memory while copying: report and return what we have
    Log::Error(std::string("ListNetworkInterfaces: ") + e.what());
  }
  freeifaddrs(list);
  return result;
}

// A single usable interface that is not a modem decides the answer at once. A modem is only
// remembered, because a later entry may still be a local network: rmnet0 followed by wlan0 gives
// local area.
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
