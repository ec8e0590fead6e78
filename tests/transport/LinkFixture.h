// A server and clients of the transport on real loopback sockets, driven by the engine's frame
// loop; the library's own threads deliver in the background, so waits poll with a bound.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetManager.h"
#include "tests/support/TestRuntime.h"
#include "transport/LiteNetClient.h"
#include "transport/LiteNetServer.h"

namespace Testing {

using Haldor::LiteNetNetworking::LiteNetClient;
using Haldor::LiteNetNetworking::LiteNetClientConfig;
using Haldor::LiteNetNetworking::LiteNetServer;
using Haldor::LiteNetNetworking::LiteNetServerConfig;
using Haldor::LiteNetNetworking::PeerPtr;

// Everything one entity heard.
struct Heard {
  std::vector<std::optional<std::string>> connectedCodes;
  int disconnections = 0;
  // One entry per message, starting at the type byte: Send(0x31, {1, 2, 3, 4}) on the other side
  // arrives here as 31 01 02 03 04.
  std::vector<std::vector<std::uint8_t>> messages;
  void Attach(Haldor::LiteNetNetworking::LiteNetEntity& p_entity) {
    // The three handlers capture this, so a Heard must stay at its address and outlive the last
    // event of the entity it is attached to.
    p_entity.OnConnectedPeer +=
        [this](const PeerPtr&, const std::optional<std::string>& p_code) { connectedCodes.push_back(p_code); };
    p_entity.OnDisconnectedPeer += [this](const PeerPtr&) { ++disconnections; };
    p_entity.OnReceive += [this](const PeerPtr&, Net::NetDataReader& p_reader) {
      // Copies from the read position to the end of the raw data, so an entry holds just what was
      // still unread.
      messages.emplace_back(p_reader.RawData() + p_reader.Position(), p_reader.RawData() + p_reader.RawDataSize());
    };
  }
};

class LinkTest : public ::testing::Test {
 protected:
  LinkTest() {
    serverConfig = Engine::Assets::Create<LiteNetServerConfig>("server");
    serverConfig->Port = 0;  // any free port
    serverConfig->AcceptIncomingConnexionRequests = true;
    serverConfig->CheckConnectionCodes = true;
    clientConfig = Engine::Assets::Create<LiteNetClientConfig>("client");
    server = Engine::GameObject::Create("Server")->AddComponent<LiteNetServer>();
    // Attached before the server starts, so the first connection is recorded too.
    serverHeard.Attach(*server);
  }

  void StartServer() {
    // The config is handed over here, so a test that changes serverConfig does it before calling
    // StartServer.
    server->ConfigureEntity(*serverConfig);
    ASSERT_TRUE(server->StartServer());
    // The configured port is 0, so the number clients must use is known only once the socket is
    // bound.
    port = server->Manager()->LocalPort();
  }

  LiteNetClient* NewClient(Heard* p_heard) {
    auto* client = Engine::GameObject::Create("Client")->AddComponent<LiteNetClient>();
    // A null p_heard gives a client whose events go unrecorded. The client is returned configured
    // but not yet connected.
    if (p_heard) p_heard->Attach(*client);
    client->ConfigureEntity(*clientConfig);
    return client;
  }

  // Runs frames until the condition holds, for at most p_seconds of wall time.
  bool PumpUntil(const std::function<bool()>& p_done, double p_seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(p_seconds);
    while (std::chrono::steady_clock::now() < end) {
      // Each turn passes 0.005 to the frame however long it really took; the bound is on the
      // steady clock.
      rt.Frame(0.005);
      if (p_done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last look, for a condition that came true during the final sleep.
    return p_done();
  }
  void PumpFor(double p_seconds) {
    // The condition never holds, so the frames run for the whole time.
    PumpUntil([] { return false; }, p_seconds);
  }

  Heard serverHeard;
  Testing::TestRuntime rt;
  LiteNetServerConfig* serverConfig = nullptr;
  LiteNetClientConfig* clientConfig = nullptr;
  LiteNetServer* server = nullptr;
  int port = 0;
};

}  // namespace Testing
