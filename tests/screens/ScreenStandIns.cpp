#include "tests/screens/ScreenStandIns.h"

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/NetworkController.h"
#include "platform/engine/Scene.h"
#include "platform/engine/GameObject.h"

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
  Haldor::Network::Client::NetworkController::Instance(p_client);
  Haldor::Network::Client::NetworkController::RegisterCallbacks();
}

void ReleaseFacadeClient() {
  Haldor::Network::Client::NetworkController::UnregisterCallbacks();
  Haldor::Network::Client::NetworkController::Instance(nullptr);
  ConsoleSelection::SelectedConsole(::Console::None);
}

}  // namespace Testing
