// What the splash scene keeps for the whole app: the long-lived services (pairing component, the
// console link's transport, game client and facade, the microphone capture, the sound effects)
// on objects kept across scene loads, the fade overlay, and the wiring of the in-game command
// handlers that the splash controller runs once.
#pragma once

#include <string>

namespace Haldor::LiteNetNetworking {
class LiteNetClientConfig;
}

namespace Scenes {

// The game's LAN port when the "link.port" setting does not say: the console's default.
inline constexpr int kDefaultConsolePort = 9050;
// The name of the transport configuration asset the game client connects with.
inline constexpr const char* kConsoleLinkConfig = "ConsoleLinkConfig";
// The name of the object that carries the kept services.
inline constexpr const char* kServicesObject = "Services";

// The configuration the game client uses (made by the splash; nullptr before). Tests and the
// desktop app may point its Port at another console.
Haldor::LiteNetNetworking::LiteNetClientConfig* ConsoleLinkConfig();

// Connects InGameController's StartRecording, StopRecording and OnAssignMessage to the
// facade's MIC_ON, MIC_OFF and ASSIGN events. Running it again replaces the connections.
void ConnectInGameCommandHandlers();
// Takes them off again (an app that ends, a test that leaves).
void DisconnectInGameCommandHandlers();

}  // namespace Scenes
