// A filter an accepting entity consults for every incoming connection request.
#pragma once

#include <string>

namespace Net {
class NetManager;
class ConnectionRequest;
}  // namespace Net

namespace Haldor::LiteNetNetworking {

class IRequestControl {
 public:
  virtual ~IRequestControl() = default;
  virtual bool Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) = 0;
  // The text the entity logs when the control is registered; never carries a secret.
  virtual std::string ToString() const = 0;
};

}  // namespace Haldor::LiteNetNetworking
