/*
 * Runs the listening side of the entity. ConfigureEntity passes the configuration to the base
 * class and keeps the port; StartServer then listens on that port through the manager, so
 * configuration has to come first.
 */
#include "transport/LiteNetServer.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/net/NetManager.h"

namespace Haldor::LiteNetNetworking {

void LiteNetServer::ConfigureEntity(const LiteNetEntityConfig& p_config) {
  LiteNetEntity::ConfigureEntity(p_config);
  _listeningPort = p_config.Port;
}

bool LiteNetServer::StartServer() {
  if (!manager_) {
    Engine::Log::Error("[LiteNetEntity] StartServer called before ConfigureEntity");
    return false;
  }
  if (!manager_->Start(_listeningPort)) {
    Engine::Log::Error("[LiteNetEntity] StartServer: cannot listen on port " + std::to_string(_listeningPort));
    return false;
  }
  return true;
}

}  // namespace Haldor::LiteNetNetworking
