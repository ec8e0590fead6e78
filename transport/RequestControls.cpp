/*
 * Admits or refuses an incoming connection request, either by comparing the string at the start of
 * its data with a stored code or by comparing the number of connected peers with a maximum.
 */
#include "transport/RequestControls.h"

#include "platform/engine/Log.h"
#include "platform/engine/LogLimiter.h"
#include "platform/net/ConnectionRequest.h"
#include "platform/net/NetManager.h"

namespace Haldor::LiteNetNetworking {

bool AuthorizedCodeRequestControl::Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) {
  (void)p_manager;
  // A read that throws becomes a refusal here instead of reaching the caller.
  try {
    Net::NetDataReader key = p_request.Data();
    return key.GetString() == _code;  // ordinal and case-sensitive
  } catch (const std::exception& e) {
    // A stranger's malformed key: one line per interval, however many arrive.
    Engine::LogLimiter::Shared().Error(
        "AuthorizedCodeRequestControl.Exception",
        std::string("[AuthorizedCodeRequestControl] unreadable connection key: ") + e.what());
    return false;
  }
}

bool ClientNumberRequestControl::Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) {
  (void)p_request;
  // With a maximum of 2, counts of 0 and 1 pass and 2 is refused.
  return p_manager.ConnectedPeersCount() < _maxUserCount;
}

}  // namespace Haldor::LiteNetNetworking
