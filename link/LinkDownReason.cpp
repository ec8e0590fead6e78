/*
 * Turns a disconnect cause into a sentence fragment that can follow a prefix in a log line. The
 * reason picks the wording, and some reasons add details from the cause: the endpoint and
 * attempts, the timeout, or the socket error's name.
 */
#include "link/LinkDownReason.h"

#include <cstdio>

#include "platform/net/NetEvents.h"

namespace Haldor::Network::Client {
namespace {

std::string Seconds(int p_milliseconds) {
  char text[32];
  // Dividing by 1000.0 keeps the fraction and %g drops trailing zeros, so 5000 gives "5" and 2500
  // gives "2.5".
  std::snprintf(text, sizeof text, "%g", p_milliseconds / 1000.0);
  return text;
}

}  // namespace

std::string LinkDownReason(const Haldor::LiteNetNetworking::DisconnectCause& p_cause) {
  using Net::DisconnectReason;
  // There is no default label, so a compiler can warn when a new reason has no wording. A value
  // that matches no case falls through to the text after the switch.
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
      // The explicit std::string makes the first + a string concatenation whatever character type
      // the error name has.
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
