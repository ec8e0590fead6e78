/*
 * Runs the choice of game generation: Awake prepares the picture and exit button, SelectGame
 * records the choice and either opens the popup or goes on to reconnect or pair, and GroupOfGameId
 * sorts a title by the year in its id.
 */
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

GameSelectionController::GameGroup GameSelectionController::GroupOfGameId(const std::string& p_gameId) {
  // The newer generation starts with the games of this year.
  constexpr int kFirstNewerYear = 2021;
  if (p_gameId.size() < 4) return GameGroup::QX2020Older;
  int year = 0;
  for (const char c : p_gameId.substr(p_gameId.size() - 4)) {
    if (c < '0' || c > '9') return GameGroup::QX2020Older;
    // Builds the year digit by digit: "2021" gives 2, 20, 202, 2021, which is newer.
    year = year * 10 + (c - '0');
  }
  return year >= kFirstNewerYear ? GameGroup::QX2021Newer : GameGroup::QX2020Older;
}

void GameSelectionController::SelectGame(int p_gameindex) {
  if (Busy("SelectGame")) return;
  SelectedGameGroup(static_cast<GameGroup>(p_gameindex));
  // Any value but QX2021Newer, even one outside the enum, ends at the popup and starts no pairing.
  if (SelectedGameGroup() != GameGroup::QX2021Newer) {
    if (Engine::GameObject* popup = olderGamesPopup.Get()) popup->SetActive(true);
    return;
  }
  NetworkController::ChooseConsole(ConsoleSelectionController::SelectedConsole());
  ReconnectOrPair(p_gameindex);
}

void GameSelectionController::Tuto() { OpenTutorials(); }

void GameSelectionController::Exit() { ScenesController::LoadScene(ScenesController::ConsoleSelectionScene); }
