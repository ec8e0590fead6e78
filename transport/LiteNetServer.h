// The entity that listens on a port and decides incoming requests: the console's side, used by
// the console-game simulator and tests.
#pragma once

#include <cstdint>

#include "transport/LiteNetEntity.h"

namespace Haldor::LiteNetNetworking {

class LiteNetServer : public LiteNetEntity {
 public:
  void ConfigureEntity(const LiteNetEntityConfig& p_config) override;
  // False when the port cannot be bound (one error line).
  bool StartServer();
  std::int32_t ListeningPort() const { return _listeningPort; }

 private:
  std::int32_t _listeningPort = 0;
};

}  // namespace Haldor::LiteNetNetworking
