// The words for why the console link went down, as the phone prints them after "link down: ".
#pragma once

#include <string>

#include "transport/LiteNetEntity.h"

namespace Haldor::Network::Client {

// "the console refused the connection code", "no answer from 127.0.0.1:9050 after 10 attempts",
// "the console closed the link", "timed out after 5 s of silence", ...
std::string LinkDownReason(const Haldor::LiteNetNetworking::DisconnectCause& p_cause);

}  // namespace Haldor::Network::Client
