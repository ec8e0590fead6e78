// The phone's stored pairing as the console selection uses it: the first stored pairing is
// tried when its platform fits the picked console; a pairing is stored once its link came up;
// a stored pairing whose link fails to come up deletes every stored pairing.
#pragma once

#include <optional>
#include <string>

#include "app/GlobalTypes.h"
#include "pairing/Responses.h"

namespace Cli {

// The first stored pairing when there is one and it fits p_console; else none, with the reason
// in p_why ("no stored pairing", "the stored pairing is for a PS4 console").
std::optional<Haldor::Companion::CompanionConnectResponse> CompatibleStoredPairing(::Console p_console,
                                                                                   std::string* p_why);
// Makes p_pairing the only stored pairing (encrypted, in the preferences store).
void StorePairing(const Haldor::Companion::CompanionConnectResponse& p_pairing);
// Deletes every stored pairing.
void ForgetPairings();

}  // namespace Cli
