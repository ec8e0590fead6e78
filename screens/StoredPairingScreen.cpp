#include "screens/StoredPairingScreen.h"

#include <string>

#include "app/ScenesController.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/ConnectorComponent.h"
#include "pairing/Responses.h"
#include "platform/engine/Log.h"
#include "platform/localization/Localize.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/PinController.h"
#include "screens/StoredPairings.h"

using Haldor::Companion::CompanionConnectResponse;
using Haldor::LiteNetNetworking::PeerPtr;
using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;

void StoredPairingScreen::Awake() {
  WaitForConnection = false;
  leaving_ = false;
  // Reading the singleton creates it when the first scene did not place one.
  if (::Connector* connector = ::Connector::Instance()) appConnector = connector->AppConnector();
  if (ConnectingIndicator) ConnectingIndicator->SetActive(false);
  if (CancelButton) CancelButton->SetActive(false);
}

void StoredPairingScreen::Start() {
  if (reasonOnOpen_.empty()) return;
  ShowInfo(reasonOnOpen_);
  reasonOnOpen_.clear();
}

void StoredPairingScreen::ShowInfo(const std::string& p_term) {
  // A localized line takes the term, so that it follows a change of language; a plain one the text.
  if (auto* localized = InfoText ? InfoText->GetComponent<Localization::Localize>() : nullptr) {
    localized->SetTerm(p_term);
  } else if (InfoText) {
    InfoText->text(Haldor::Term(p_term).Localized());
  }
}

void StoredPairingScreen::OnEnable() {
  link_.Follow({this, &StoredPairingScreen::Client_OnConnectedPeer},
               {this, &StoredPairingScreen::Client_OnDisconnectedPeer}, ScreenName());
}

void StoredPairingScreen::OnDisable() { link_.Stop(); }
void StoredPairingScreen::OnDestroy() { link_.Stop(); }

bool StoredPairingScreen::CheckPersistentDatas() {
  const std::optional<CompanionConnectResponse> stored =
      StoredPairings::For(appConnector, ConsoleSelectionController::SelectedConsole());
  if (!stored) return false;
  Engine::Log::Info("Paired infos found ");  // never the connection code
  NetworkController::ConnectToConsole(*stored);
  // A stored pairing the game client refuses (damaged keys, no address) starts no link, so no
  // transport event would ever end the wait: the PIN screen pairs afresh, and that pairing
  // replaces this one when it is stored.
  const auto* game = LiteNetGameClient::Instance();
  if (!game || game->Link() != LiteNetGameClient::LinkProgress::Connecting) {
    Engine::Log::Error(std::string(ScreenName()) + ".CheckPersistentDatas: the stored pairing starts no link");
    return false;
  }
  WaitForConnection = true;
  return true;
}

void StoredPairingScreen::ReconnectOrPair(int p_chosenKey) {
  if (!CheckPersistentDatas()) {
    ScenesController::LoadScene(ScenesController::PinScene);
    return;
  }
  ShowConnecting(p_chosenKey);
}

void StoredPairingScreen::ShowConnecting(int p_chosenKey) {
  ShowInfo(ConnectingTerm);
  if (ConnectingIndicator) ConnectingIndicator->SetActive(true);
  LockChoices(true, p_chosenKey);
}

void StoredPairingScreen::Cancel() {
  if (!WaitForConnection || leaving_) return;
  Engine::Log::Info(std::string(ScreenName()) + ".Cancel: the stored pairing's attempt is dropped");
  // Cleared first: the peer-disconnected event of the closed link must not open the PIN screen.
  WaitForConnection = false;
  NetworkController::Disconnect();
  if (!IdleTerm.Value.empty()) ShowInfo(IdleTerm);
  if (ConnectingIndicator) ConnectingIndicator->SetActive(false);
  LockChoices(false, 0);
}

void StoredPairingScreen::ShowInfo(const Haldor::Term& p_term) { ShowInfo(p_term.Value); }

void StoredPairingScreen::LockChoices(bool p_locked, int p_chosenKey) {
  // Without cards to dim one by one, the whole group dims.
  if (auto* choices = ChoicesGroup.Get()) {
    choices->interactable(!p_locked);
    choices->alpha(p_locked && ChoiceCards.empty() ? lockedAlpha : 1.0f);
  }
  for (const ChoiceCard& card : ChoiceCards) {
    const bool chosen = p_locked && card.key == p_chosenKey;
    if (auto* group = card.group.Get()) group->alpha(p_locked && !chosen ? lockedAlpha : 1.0f);
    if (auto* mark = card.mark.Get()) mark->SetActive(chosen);
  }
  if (auto* help = HelpButton.Get()) help->interactable(!p_locked);
  if (auto* cancel = CancelButton.Get()) cancel->SetActive(p_locked);
  if (auto* replaced = ReplacedByCancel.Get()) replaced->SetActive(!p_locked);
}

void StoredPairingScreen::OpenTutorials() {
  if (Busy("Tuto")) return;
  ScenesController::LoadScene(ScenesController::TutorialScene);
}

bool StoredPairingScreen::Busy(const char* p_handler) const {
  if (!WaitForConnection) return false;
  Engine::Log::Info(std::string(ScreenName()) + "." + p_handler + ": a stored pairing is being tried; ignored");
  return true;
}

void StoredPairingScreen::Client_OnConnectedPeer(const PeerPtr& p_peer, const std::optional<std::string>& p_code) {
  (void)p_peer;
  (void)p_code;
  Engine::Log::Info(std::string(ScreenName()) + ".Client_OnConnectedPeer");
  if (WaitForConnection) Leave(ScenesController::InGameScene);
}

void StoredPairingScreen::Client_OnDisconnectedPeer(const PeerPtr& p_peer) {
  (void)p_peer;
  Engine::Log::Info(std::string(ScreenName()) + ".Client_OnDisconnectedPeer");
  if (!WaitForConnection || leaving_) return;
  // The PIN screen says why the stored pairing did not link up (refused code, closed port, ...).
  PinController::ShowOnOpen(link_.LinkDownTerm());
  Leave(ScenesController::PinScene);
}

void StoredPairingScreen::Leave(const std::string& p_scene) {
  if (leaving_) return;
  leaving_ = true;
  ScenesController::LoadScene(p_scene);
}
