// The machine's own IP addresses, by family, in the system's order of interfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/NetworkInterfaces.h"

namespace Haldor::Companion {

class IPManager {
 public:
  enum class ADDRESSFAM : std::int32_t { IPv4 = 0, IPv6 = 1 };

  // Every address of the family; IPv4 with details reads "<address>  <name,6><type,10>". Empty
  // for IPv6 when the system has no IPv6. Interfaces that are down are not skipped.
  static std::vector<std::string> GetAllIPs(ADDRESSFAM p_Addfam, bool p_includeDetails);
  // The last address of the family, or the empty text.
  static std::string GetIP(ADDRESSFAM p_Addfam);

  // The same walk over a given listing.
  static std::vector<std::string> GetAllIPs(const std::vector<Engine::NetworkInterface>& p_interfaces,
                                            ADDRESSFAM p_Addfam, bool p_includeDetails);
  static std::string GetIP(const std::vector<Engine::NetworkInterface>& p_interfaces, ADDRESSFAM p_Addfam);
  // "Loopback", "Wireless80211", "Ethernet", "Ppp", "Tunnel" or "Unknown", guessed from the name.
  static std::string InterfaceTypeName(const Engine::NetworkInterface& p_interface);
  static bool SupportsIPv6();
};

}  // namespace Haldor::Companion
