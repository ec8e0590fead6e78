/*
 * Turns a disconnect cause into text in two stages. LinkDownReason gives the plain reason from the
 * cause alone; DiagnoseLinkDown starts from those words, then tests the reason, the socket error
 * and finally the phone's interfaces, returning at the first case that fits. The order matters: a
 * refused port is settled before a plain time-out, and the interfaces are compared only for a
 * failed connection or an unreachable host.
 */
#include "link/LinkDownReason.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>

#include "platform/net/NetEvents.h"

namespace Haldor::Network::Client {
namespace {

std::string Seconds(int p_milliseconds) {
  char text[32];
  // %g drops trailing zeros: 5000 gives "5" and 2500 gives "2.5".
  std::snprintf(text, sizeof text, "%g", p_milliseconds / 1000.0);
  return text;
}

}  // namespace

std::string LinkDownReason(const Haldor::LiteNetNetworking::DisconnectCause& p_cause) {
  using Net::DisconnectReason;
  // There is no default label, so a compiler can warn when a new reason lacks a case; a value
  // without one falls to the last return.
  switch (p_cause.Reason) {
    case DisconnectReason::Rejected:
      return "the console refused the connection code";
    case DisconnectReason::ConnectionFailed:
      return "no answer from " + p_cause.EndPoint.ToString() + " after " + std::to_string(p_cause.ConnectAttempts) +
             " attempts";
    case DisconnectReason::RemoteClose:
      return "the console closed the link";
    case DisconnectReason::Timeout:
      return "timed out after " + Seconds(p_cause.DisconnectTimeoutMs) + " s of silence";
    case DisconnectReason::HostUnreachable:
      return std::string("the console's address cannot be reached (") + Net::SocketErrorName(p_cause.SocketErrorCode) +
             ")";
    case DisconnectReason::InvalidProtocol:
      return "the console speaks another version of the link's protocol";
    case DisconnectReason::LocalDisconnect:
      return "the phone closed the link";
    case DisconnectReason::UnknownHost:
      return "the console's address could not be resolved";
  }
  return "an unknown reason";
}

}  // namespace Haldor::Network::Client

namespace Haldor::Network::Client {
namespace {

// "10.77.1.0/24": the network of an interface address.
std::string NetworkText(const Engine::NetworkInterface& p_interface) {
  unsigned char bytes[16] = {};
  // An address that inet_pton cannot read, such as one with a %zone suffix, or one with a negative
  // prefix length is shown as it stands, without a length.
  if (p_interface.prefixLength < 0 || inet_pton(p_interface.family, p_interface.address.c_str(), bytes) != 1) {
    return p_interface.address;
  }
  const int size = p_interface.family == AF_INET ? 4 : 16;
  for (int bit = p_interface.prefixLength; bit < size * 8; ++bit)
    bytes[bit / 8] &= static_cast<unsigned char>(~(0x80 >> (bit % 8)));
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(p_interface.family, bytes, text, sizeof text);
  return std::string(text) + "/" + std::to_string(p_interface.prefixLength);
}

int FamilyOf(const std::string& p_address) {
  unsigned char bytes[16];
  if (inet_pton(AF_INET, p_address.c_str(), bytes) == 1) return AF_INET;
  if (inet_pton(AF_INET6, p_address.c_str(), bytes) == 1) return AF_INET6;
  // Differs from both AF_INET and AF_INET6, so no IPv4 or IPv6 interface matches it in
  // DiagnoseLinkDown.
  return 0;
}

}  // namespace

LinkDownDiagnosis DiagnoseLinkDown(const Haldor::LiteNetNetworking::DisconnectCause& p_cause,
                                   const std::vector<Engine::NetworkInterface>& p_interfaces) {
  using Net::DisconnectReason;
  LinkDownDiagnosis diagnosis;
  diagnosis.Words = LinkDownReason(p_cause);
  const std::string console = p_cause.EndPoint.Address();
  if (p_cause.Reason == DisconnectReason::Rejected) {
    // The console does not say why: a new code after a restart, or no free seat.
    diagnosis.Kind = LinkDownKind::CodeRefused;
    diagnosis.Term = kLinkDownCodeRefusedTerm;
    return diagnosis;
  }
  // A time-out with ECONNREFUSED: the silence came with the machine's "port unreachable" answers.
  if (p_cause.SocketErrorCode == ECONNREFUSED &&
      (p_cause.Reason == DisconnectReason::ConnectionFailed || p_cause.Reason == DisconnectReason::RemoteClose ||
       p_cause.Reason == DisconnectReason::Timeout)) {
    diagnosis.Kind = LinkDownKind::PortClosed;
    diagnosis.Term = kLinkDownPortClosedTerm;
    const std::string port = std::to_string(p_cause.EndPoint.Port());
    // A time-out keeps its reason and adds to it, since the link had been up. For the other two
    // the words are replaced, because "no answer" would contradict a machine that did answer.
    diagnosis.Words = p_cause.Reason == DisconnectReason::Timeout
                          ? diagnosis.Words + "; the console at " + console + " answers that nothing listens on port " +
                                port +
                                " any more: the game quit or stopped waiting for phones, or a firewall closed "
                                "the port"
                          : "the console at " + console + " answers, but nothing listens on port " + port +
                                ": the game is not waiting for phones (open its microphone menu), or a firewall "
                                "closes the port";
    return diagnosis;
  }
  if (p_cause.Reason == DisconnectReason::Timeout) {
    // Silence after the link was up: the phone cannot tell its own network from the game's end,
    // so the screen names both.
    diagnosis.Term = kLinkDownSilenceTerm;
    // Kind stays Other here, so only Term and Words tell this case apart.
    diagnosis.Words += ": this phone's network changed or dropped, or the game ended without a word";
    return diagnosis;
  }
  // A remote close without ECONNREFUSED, a protocol mismatch, a local disconnect or an unknown
  // host leaves here with Kind Other and an empty Term: the phone's networks would explain none of
  // them.
  if (p_cause.Reason != DisconnectReason::ConnectionFailed && p_cause.Reason != DisconnectReason::HostUnreachable) {
    return diagnosis;
  }
  // Nothing came back: where the console's address lies says what it can be.
  const int family = FamilyOf(console);
  std::string networks;
  bool onOne = false;
  for (const auto& entry : p_interfaces) {
    if (!entry.up || entry.family != family) continue;
    // Runs before the two skips below, so loopback and link-local interfaces can still match the
    // console's address although they are left out of the networks named in the words.
    if (Engine::IsOnNetworkOf(entry, console)) onOne = true;
    if (entry.loopback || entry.prefixLength < 0) continue;
    if (entry.family == AF_INET6 && entry.address.find('%') != std::string::npos) continue;  // link-local
    networks += (networks.empty() ? "" : " and ") + NetworkText(entry);
  }
  if (!onOne) {
    diagnosis.Kind = LinkDownKind::OtherNetwork;
    diagnosis.Term = kLinkDownOtherNetworkTerm;
    // The list can be empty while an interface is up, for example when loopback is the only one,
    // hence "no network".
    diagnosis.Words += ": the game is at " + console + "; this phone is on " +
                       (networks.empty() ? std::string("no network") : networks) + ": join the console's Wi-Fi";
    return diagnosis;
  }
  diagnosis.Kind = LinkDownKind::NoAnswer;
  diagnosis.Term = kLinkDownNoAnswerTerm;
  diagnosis.Words += ": the console is on this phone's network (" + networks +
                     ") but answers nothing: the Wi-Fi keeps its devices apart (client isolation, a guest "
                     "network), a firewall drops the game's port, or the console is off; put both on the main "
                     "Wi-Fi, or turn client isolation off on the router";
  return diagnosis;
}

}  // namespace Haldor::Network::Client
