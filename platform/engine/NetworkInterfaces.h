// The machine's network interfaces (from getifaddrs) and the reachability they imply.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

struct NetworkInterface {
  std::string name;
  int family = 0;       // AF_INET or AF_INET6
  std::string address;  // numeric text; IPv6 scoped addresses keep their "%interface" suffix
  bool up = false;
  bool running = false;
  bool loopback = false;
  int prefixLength = -1;  // bits of the network part (24 for 255.255.255.0); -1 when unknown
};

// One entry per IPv4/IPv6 address of every interface; never throws (empty plus one error line
// when the system refuses the listing).
std::vector<NetworkInterface> ListNetworkInterfaces();

// Local area when an up+running, non-loopback interface holds a routable address and its name is
// not a cellular modem's ("rmnet*", "wwan*", "ccmni*", "pdp_ip*", "v4-rmnet*"); carrier when only
// modems do; otherwise not reachable. Link-local (fe80::/10, 169.254/16), loopback and
// all-zero addresses do not count.
// The address of this machine's interface that the routing table uses toward p_host (a numeric
// address or a name): 127.0.0.1 for a service on loopback. A UDP socket is connected and asked
// for its own address: nothing is sent. Empty, with the reason in p_error, when there is no route.
std::string LocalAddressToward(const std::string& p_host, std::string* p_error = nullptr);

// Whether p_address lies in the network of p_interface (same family, same first prefixLength bits).
bool IsOnNetworkOf(const NetworkInterface& p_interface, const std::string& p_address);

NetworkReachability ReachabilityFromInterfaces(const std::vector<NetworkInterface>& p_interfaces);

// The reachability read again at most once per p_maxAge seconds of p_now: listing the interfaces
// costs tens of microseconds, too much for every frame that asks.
class ReachabilityCache {
 public:
  ReachabilityCache(std::function<NetworkReachability()> p_read, std::function<double()> p_now, double p_maxAge = 1.0)
      : read_(std::move(p_read)), now_(std::move(p_now)), maxAge_(p_maxAge) {}
  NetworkReachability Get();

 private:
  std::function<NetworkReachability()> read_;
  std::function<double()> now_;
  double maxAge_;
  bool known_ = false;
  double readAt_ = 0;
  NetworkReachability value_ = NetworkReachability::NotReachable;
};

}  // namespace Engine
