// The entity that connects out to one remote endpoint: the phone's side of the console link.
// It stops itself after every disconnection, so each connection starts with ConfigureEntity.
#pragma once

#include <string>

#include "transport/LiteNetEntity.h"

namespace Haldor::LiteNetNetworking {

class LiteNetClient : public LiteNetEntity {
 public:
  LiteNetClient() { pollTakesDatagrams_ = true; }
  // Starts the library on an ephemeral port and connects with p_code as the connection key.
  // Failures (bad address text, library errors) go to the exception log; no event follows.
  void Connect(const std::string& p_ip, int p_port, const std::string& p_code);
  void OnPeerDisconnected(const PeerPtr& p_peer, const Net::DisconnectInfo& p_info) override;
};

}  // namespace Haldor::LiteNetNetworking
