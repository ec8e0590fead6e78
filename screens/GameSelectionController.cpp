#include "screens/GameSelectionController.h"

#include "app/ScenesController.h"
#include "link/NetworkController.h"
#include "platform/engine/GameObject.h"
#include "screens/ConsolePicture.h"
#include "screens/ConsoleSelectionController.h"

using Haldor::Network::Client::NetworkController;

void GameSelectionController::Awake() {
  StoredPairingScreen::Awake();
  ShowConsolePicture(console, spritesByConsole);
  if (exitButton) exitButton->transform()->SetSiblingIndex(0);
}

void GameSelectionController::SelectGame(int p_gameindex) {
  if (Busy("SelectGame")) return;
  SelectedGameGroup(static_cast<GameGroup>(p_gameindex));
  if (SelectedGameGroup() != GameGroup::QX2021Newer) {
    if (Engine::GameObject* popup = olderGamesPopup.Get()) popup->SetActive(true);
    return;
  }
  NetworkController::ChooseConsole(ConsoleSelectionController::SelectedConsole());
  ReconnectOrPair(p_gameindex);
}

void GameSelectionController::Tuto() { OpenTutorials(); }

void GameSelectionController::Exit() { ScenesController::LoadScene(ScenesController::ConsoleSelectionScene); }
