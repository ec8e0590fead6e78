// The phone's stored pairings for the commands: the rule of one pairing per console family is
// the screens' own (screens/StoredPairings.h); this adds the reason a command prints when none
// fits, and whether a stored pairing reached the disk.
#pragma once

#include "app/GlobalTypes.h"
#include "pairing/Responses.h"
#include "platform/engine/Outcome.h"

namespace Cli {

// The stored pairing that fits p_console; else the reason ("no stored pairing", "the stored
// pairing is for a PS4 console, not an XB1").
Engine::Result<Haldor::Companion::CompanionConnectResponse> CompatibleStoredPairing(::Console p_console);
// Stores p_pairing (encrypted, in the preferences store) in place of the stored pairing of its
// family; the other family's stays. A failure says why it is not kept ("cannot write
// \"/home/.../preferences.sqlite3\" (its folder ... is not writable: Permission denied)").
Engine::Outcome StorePairing(const Haldor::Companion::CompanionConnectResponse& p_pairing);

}  // namespace Cli
