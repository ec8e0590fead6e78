// The phone's stored pairings as the console selection uses them: one per console family (the
// XB1 one; the PS4, PS5 and Switch one). The stored pairing of the picked console's family is
// tried; a pairing is stored once its link came up, in place of its family's. A reconnection
// that fails never deletes one: a console that is off or on another network says nothing about
// the pairing, and the next PIN pairing replaces it.
#pragma once

#include <optional>
#include <string>

#include "app/GlobalTypes.h"
#include "pairing/Responses.h"

namespace Cli {

// The stored pairing that fits p_console; else none, with the reason in p_why ("no stored
// pairing", "the stored pairing is for a PS4 console").
std::optional<Haldor::Companion::CompanionConnectResponse> CompatibleStoredPairing(::Console p_console,
                                                                                   std::string* p_why);
// Stores p_pairing (encrypted, in the preferences store) in place of the stored pairing of its
// family; the other family's stays. Empty when it is kept; else why not ("cannot write
// \"/home/.../preferences.sqlite3\" (its folder ... is not writable: Permission denied)").
std::string StorePairing(const Haldor::Companion::CompanionConnectResponse& p_pairing);

}  // namespace Cli
