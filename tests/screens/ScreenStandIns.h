// What a screen test puts behind a screen: stand-ins for the scenes it leads to, and a console
// client of the test's own behind the network controller facade.
#pragma once

#include "link/INetworkController.h"

namespace Testing {

// The scenes a screen leaves for (console and game selection, in-game, tutorials), each a bare
// root object, so that a test sees which one opened.
void RegisterStandInScenes();
// Makes p_client the facade's client with its events relayed (the client before stops relaying);
// Release undoes it and forgets the selected console.
void UseFacadeClient(Haldor::Network::Client::INetworkController* p_client);
void ReleaseFacadeClient();

}  // namespace Testing
