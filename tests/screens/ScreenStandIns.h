// What a screen test puts behind a screen: stand-ins for the scenes it leads to, a console
// client of the test's own behind the network controller facade, and a console simulator with
// a pairing known in advance.
#pragma once

#include "link/INetworkController.h"
#include "pairing/Responses.h"
#include "tools/console-sim/ConsoleSimOptions.h"

namespace Testing {

// The scenes a screen leaves for (console and game selection, in-game, tutorials), each a bare
// root object, so that a test sees which one opened.
void RegisterStandInScenes();
// Makes p_client the facade's client with its events relayed (the client before stops relaying);
// Release undoes it and forgets the selected console.
void UseFacadeClient(Haldor::Network::Client::INetworkController* p_client);
void ReleaseFacadeClient();

// A console simulator that admits a fixed code and keys instead of registering with the pairing
// service, and the pairing answer a phone would hold for it (the game on 127.0.0.1).
ConsoleSim::ConsoleSimOptions CodeModeConsole(ConsoleSim::ConsoleSimOptions p_base, ConsoleSim::Platform p_platform);
Haldor::Companion::CompanionConnectResponse PairingFor(const ConsoleSim::ConsoleSimOptions& p_console);

}  // namespace Testing
