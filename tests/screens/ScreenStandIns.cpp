/*
 * Replaces what surrounds a screen in a test: the scenes it can open, the client behind the
 * network facade and the console's pairing. The options from CodeModeConsole are meant for both a
 * simulator and PairingFor, so that the two ends hold the same code and keys. The facade is handed
 * a bare pointer, so a test's client has to live until ReleaseFacadeClient has run.
 */
#include "tests/screens/ScreenStandIns.h"

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/NetworkController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace Testing {

void RegisterStandInScenes() {
  for (const std::string* name : {&ScenesController::ConsoleSelectionScene, &ScenesController::GameSelectionScene,
                                  &ScenesController::InGameScene, &ScenesController::TutorialScene}) {
    Engine::SceneManager::RegisterScene(*name, [](Engine::Scene&) { Engine::GameObject::Create("Root"); });
  }
}

void UseFacadeClient(Haldor::Network::Client::INetworkController* p_client) {
  // The client before (the app's LAN client) stops relaying to the facade.
  Haldor::Network::Client::NetworkController::UnregisterCallbacks();
  // The swap sits between the two calls: callbacks are removed while the old client is still the
  // instance and registered once p_client has taken its place.
  Haldor::Network::Client::NetworkController::Instance(p_client);
  Haldor::Network::Client::NetworkController::RegisterCallbacks();
}

void ReleaseFacadeClient() {
  Haldor::Network::Client::NetworkController::UnregisterCallbacks();
  Haldor::Network::Client::NetworkController::Instance(nullptr);
  // The selection is static and would otherwise carry over into the next test of the process.
  ConsoleSelection::SelectedConsole(::Console::None);
}

ConsoleSim::ConsoleSimOptions CodeModeConsole(ConsoleSim::ConsoleSimOptions p_base, ConsoleSim::Platform p_platform) {
  // p_base is a copy, so the caller's options stay as they were, and fields not set here, such as
  // the port, are passed on.
  p_base.platform = p_platform;
  p_base.code = "SCREEN-TEST-LINK";
  p_base.encKey = "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE=";   // 32 bytes of 'A'
  p_base.authKey = "QkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkI=";  // 32 bytes of 'B'
  return p_base;
}

Haldor::Companion::CompanionConnectResponse PairingFor(const ConsoleSim::ConsoleSimOptions& p_console) {
  Haldor::Companion::CompanionConnectResponse pairing;
  // Result is optional and has to hold a value before its fields are written through the arrow.
  pairing.Result = Haldor::Companion::CompanionConnectResult{};
  pairing.Result->code = p_console.code;
  pairing.Result->gameLocalIp = "127.0.0.1";
  pairing.Result->encKey = p_console.encKey;
  pairing.Result->authKey = p_console.authKey;
  pairing.Result->platform = std::string(ConsoleSim::PlatformName(p_console.platform));
  return pairing;
}

}  // namespace Testing
