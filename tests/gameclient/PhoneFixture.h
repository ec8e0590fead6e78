// The phone's game client and its transport against a console stand-in: a transport server on
// loopback (the link fixture's).
#pragma once

#include "link/LiteNetGameClient.h"
#include "platform/engine/GameObject.h"
#include "tests/transport/LinkFixture.h"

namespace Testing {

class PhoneLinkTest : public LinkTest {
 protected:
  PhoneLinkTest() {
    Engine::GameObject* phone = Engine::GameObject::Create("Phone");
    transport = phone->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
    game = phone->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
    game->client = transport;
    game->_liteNetClientConfig = clientConfig;
  }

  Haldor::LiteNetNetworking::LiteNetClient* transport = nullptr;
  Haldor::Network::Client::LiteNetGameClient* game = nullptr;
};

}  // namespace Testing
