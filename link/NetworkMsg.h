// A link message without payload, as the facade sends it (PAUSE, RESUME) and raises it.
#pragma once

#include "link/NetworkMessageType.h"

namespace Haldor::Network::Client {

class NetworkMsg {
 public:
  explicit NetworkMsg(NetworkMessageType p_messageType) : MessageType(p_messageType) {}

  NetworkMessageType MessageType;
};

}  // namespace Haldor::Network::Client
