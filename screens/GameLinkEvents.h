// A screen's subscription to the game client's transport events (peer connected, peer
// disconnected), removed on Stop or when it goes. A transport destroyed first took its
// subscriber lists with it, so nothing is touched then.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "transport/LiteNetClient.h"

class GameLinkEvents {
 public:
  using Connected = Haldor::LiteNetNetworking::PeerConnectionHandler;
  using Disconnected = Haldor::LiteNetNetworking::PeerHandler;

  GameLinkEvents() = default;
  GameLinkEvents(const GameLinkEvents&) = delete;
  GameLinkEvents& operator=(const GameLinkEvents&) = delete;
  ~GameLinkEvents() { Stop(); }

  // Follows the transport of LiteNetGameClient::Instance(); a warning naming p_screen when
  // there is none. Following again replaces the earlier subscription.
  void Follow(Connected p_connected, Disconnected p_disconnected, std::string_view p_screen);
  void Stop();
  // The term that says why the followed link last went down (the phone's diagnosis, from inside
  // a disconnected handler); empty when the diagnosis adds nothing to the screen's own term.
  std::string LinkDownTerm() const;

 private:
  Engine::Ref<Haldor::LiteNetNetworking::LiteNetClient> transport_;
  Connected connected_;
  Disconnected disconnected_;
};
