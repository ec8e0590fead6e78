// The pairings kept on the phone, one per console family (the Xbox one; the PS4, PS5 and Switch
// one), so that a phone paired with two consoles reconnects with each. A failed reconnection
// never deletes one: a console that is off, another network, a wrong port or a refusal anyone on
// the LAN could forge say nothing about the pairing itself. A new pairing replaces the stored one
// of its family.
#pragma once

#include <optional>

#include "app/GlobalTypes.h"
#include "pairing/Responses.h"

namespace Haldor::Companion::App {
class AppConnector;
}

class StoredPairings {
 public:
  // The first stored pairing that fits p_console; none without a pairing client, a stored list
  // or a pairing of that family.
  static std::optional<Haldor::Companion::CompanionConnectResponse> For(
      Haldor::Companion::App::AppConnector* p_connector, ::Console p_console);
  // Stores p_pairing first, in place of the stored pairing of its family; the other family's
  // stays. Pairings that fit no console (unreadable, or of no family) go too.
  static void Store(Haldor::Companion::App::AppConnector* p_connector,
                    const Haldor::Companion::CompanionConnectResponse& p_pairing);
};
