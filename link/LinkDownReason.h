// The words for why the console link went down, as the phone prints them after "link down: ",
// and what the phone can tell the user about it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/NetworkInterfaces.h"
#include "transport/LiteNetEntity.h"

namespace Haldor::Network::Client {

// "the console refused the connection code", "no answer from 127.0.0.1:9050 after 10 attempts",
// "the console closed the link", "timed out after 5 s of silence", ...
std::string LinkDownReason(const Haldor::LiteNetNetworking::DisconnectCause& p_cause);

// What the phone observed, told apart only as far as it can be.
enum class LinkDownKind {
  Other,         // nothing more to say than the reason
  CodeRefused,   // the console answered and refused the code
  PortClosed,    // the console's machine answered that nothing listens on the port
  OtherNetwork,  // the console's address is on none of this phone's networks
  NoAnswer,      // on this phone's network, yet nothing came back
};

struct LinkDownDiagnosis {
  LinkDownKind Kind = LinkDownKind::Other;
  std::string Words;  // the reason, then what it means and what to try; for the command line and the log
  std::string Term;   // the localization term for the screen; empty when the screen keeps its own
};

// The diagnosis of p_cause with the phone's interfaces at that moment.
LinkDownDiagnosis DiagnoseLinkDown(const Haldor::LiteNetNetworking::DisconnectCause& p_cause,
                                   const std::vector<Engine::NetworkInterface>& p_interfaces);

// The terms of the diagnoses.
inline constexpr const char* kLinkDownCodeRefusedTerm = "LINKDOWN_CODE_REFUSED";
inline constexpr const char* kLinkDownPortClosedTerm = "LINKDOWN_PORT_CLOSED";
inline constexpr const char* kLinkDownOtherNetworkTerm = "LINKDOWN_OTHER_NETWORK";
inline constexpr const char* kLinkDownNoAnswerTerm = "LINKDOWN_NO_ANSWER";
inline constexpr const char* kLinkDownSilenceTerm = "LINKDOWN_SILENCE";

}  // namespace Haldor::Network::Client
