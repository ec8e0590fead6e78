/*
 * Opens the outgoing link and tears the entity down when that link ends. ConfigureEntity has to
 * run first, since the manager it creates is the one that starts, connects and later reports the
 * disconnection leading to Stop.
 */
#include "transport/LiteNetClient.h"

#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"
#include "platform/net/NetManager.h"

namespace Haldor::LiteNetNetworking {

void LiteNetClient::Connect(const std::string& p_ip, int p_port, const std::string& p_code) {
  if (!manager_) {
    Engine::Log::Error("[LiteNetEntity] Connect called before ConfigureEntity");
    return;
  }
  if (!manager_->IsRunning() && !manager_->Start()) {
    Engine::Log::Error("[LiteNetEntity] Connect: the network manager could not start");
    return;
  }
  try {
    const auto endpoint = Net::NetEndPoint::Parse(p_ip, p_port);
    if (!endpoint) throw std::invalid_argument("An invalid IP address was specified: " + Engine::PrintableText(p_ip));
    // Registered before connecting, so that any message gate for the endpoint is in place and
    // OnPeerConnected can find the code.
    RegisterCode(*endpoint, p_code);
    manager_->Connect(endpoint->Address(), endpoint->Port(), p_code);
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  }
}

void LiteNetClient::OnPeerDisconnected(const PeerPtr& p_peer, const Net::DisconnectInfo& p_info) {
  LiteNetEntity::OnPeerDisconnected(p_peer, p_info);
  // Runs last because it clears codes and encryptors that handlers of the disconnection event may
  // still read.
  Stop();
}

}  // namespace Haldor::LiteNetNetworking
