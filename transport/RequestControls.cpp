/*
 * Judges a connection request by its code or by the number of connected peers. The controls only
 * return a verdict; LiteNetEntity::OnConnectionRequest does the rejecting.
 */
#include "transport/RequestControls.h"

#include "platform/engine/Log.h"
#include "platform/net/ConnectionRequest.h"
#include "platform/net/NetManager.h"

namespace Haldor::LiteNetNetworking {

bool AuthorizedCodeRequestControl::Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) {
  (void)p_manager;
  try {
    Net::NetDataReader key = p_request.Data();
    return key.GetString() == _code;  // ordinal and case-sensitive
  } catch (const std::exception& e) {
    // A key that cannot be read counts as a refusal.
    Engine::Log::Exception(e);
    return false;
  }
}

bool ClientNumberRequestControl::Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) {
  (void)p_request;
  // With a maximum of 2, one connected peer lets the request in and two refuse it.
  return p_manager.ConnectedPeersCount() < _maxUserCount;
}

}  // namespace Haldor::LiteNetNetworking
