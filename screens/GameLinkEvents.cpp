/*
 * Ties a screen's two handlers to the game client's transport: Follow adds them to its events and
 * remembers the transport, which Stop uses to take them off and LinkDownTerm to ask why the link
 * went down.
 */
#include "screens/GameLinkEvents.h"

#include <string>
#include <utility>

#include "link/LinkDownReason.h"
#include "link/LiteNetGameClient.h"
#include "platform/engine/Log.h"

void GameLinkEvents::Follow(Connected p_connected, Disconnected p_disconnected, std::string_view p_screen) {
  // Comes before the new handlers are stored, since Stop removes what connected_ and disconnected_
  // hold; afterwards the old ones could no longer be taken off.
  Stop();
  auto* game = Haldor::Network::Client::LiteNetGameClient::Instance();
  auto* transport = game ? game->Client() : nullptr;
  if (!transport) {
    Engine::Log::Warning(std::string(p_screen) + ": no game client transport to follow");
    return;
  }
  connected_ = std::move(p_connected);
  disconnected_ = std::move(p_disconnected);
  transport->OnConnectedPeer += connected_;
  transport->OnDisconnectedPeer += disconnected_;
  transport_ = transport;
}

void GameLinkEvents::Stop() {
  if (auto* transport = transport_.Get()) {
    transport->OnConnectedPeer -= connected_;
    transport->OnDisconnectedPeer -= disconnected_;
  }
  transport_.Reset();
}

std::string GameLinkEvents::LinkDownTerm() const {
  const auto* transport = transport_.Get();
  if (!transport || !transport->LastDisconnect()) return {};
  return Haldor::Network::Client::DiagnoseLinkDown(*transport->LastDisconnect(), Engine::ListNetworkInterfaces()).Term;
}
