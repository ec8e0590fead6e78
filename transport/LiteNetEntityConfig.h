// Transport configuration assets: the port, the logic update period, the request policy and the
// delivery method of every send.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/DataAsset.h"
#include "platform/net/NetConstants.h"
#include "transport/RequestControls.h"

namespace Haldor::LiteNetNetworking {

class LiteNetEntityConfig : public Engine::DataAsset {
 public:
  std::int32_t Port = 0;
  std::int32_t UpdateTime = 15;  // milliseconds
  bool AcceptIncomingConnexionRequests = false;
  bool CheckConnectionCodes = false;
  // May be absent (empty); missing assets in it are skipped.
  std::vector<Engine::Ref<BaseRequestControl>> ConnexionRequestControl;
  bool BroadcastReceiveEnabled = false;
  bool UnconnectedMessagesEnabled = false;
  Net::DeliveryMethod OutgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;

 protected:
  LiteNetEntityConfig() = default;
};

class LiteNetClientConfig final : public LiteNetEntityConfig {};
class LiteNetServerConfig final : public LiteNetEntityConfig {};

}  // namespace Haldor::LiteNetNetworking
