/*
 * Takes a PIN from the keypad and turns it into a link with the console. The last digit triggers
 * ValidatePin, the answer reaches CodeSentResponse, and an accepted pairing for the right console
 * starts the connection; the transport's events then either store the pairing and open the in-game
 * scene or show an error. Failures go through ShowError, whose delayed reset unlocks the keypad
 * and clears the code. CheckConnection locks the main group when there is no local network, but
 * pauses from ValidatePin until that reset.
 */
#include "screens/PinController.h"

#include <utility>

#include "app/ScenesController.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/AppConnector.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "screens/ConsolePicture.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/StoredPairings.h"

using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionErrors;
using Haldor::LiteNetNetworking::PeerPtr;
using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;

void PinController::Awake() {
  ShowConsolePicture(console, spritesByConsole);
  checkWifi = true;
  waitForConnection = false;
  leaving_ = false;
  if (errorGroup) errorGroup->alpha(0);
  ShowWaiting(false);
  if (::Connector* connector = ::Connector::Instance()) appConnector = connector->AppConnector();
  StartCoroutine(CheckConnection());
  // Comes after the error group is hidden above, which would otherwise hide this reason; cleared
  // so that the next opening does not repeat it.
  if (!reasonOnOpen_.empty()) {
    ShowError(reasonOnOpen_);
    reasonOnOpen_.clear();
  }
}

void PinController::OnEnable() {
  link_.Follow({this, &PinController::Client_OnConnectedPeer}, {this, &PinController::Client_OnDisconnectedPeer},
               "PinController");
}

void PinController::OnDisable() { link_.Stop(); }
void PinController::OnDestroy() { link_.Stop(); }

std::string PinController::Pin() const { return pinText ? pinText->text() : std::string(); }

void PinController::Pin(std::string p_pin) {
  if (pinText) pinText->text(std::move(p_pin));
}

void PinController::AddPinDigit(int p_digit) {
  if (errorGroup) errorGroup->alpha(0);  // any error line goes as soon as a key is pressed
  if (p_digit < 0 || p_digit > 9) return;
  std::string pin = Pin();
  if (pin.size() >= kPinLength) return;  // a full code is never extended
  pin += static_cast<char>('0' + p_digit);
  Pin(pin);
  if (pin.size() == kPinLength) ValidatePin();
}

void PinController::RemoveLastDigit() {
  std::string pin = Pin();
  if (pin.empty()) return;
  pin.pop_back();
  Pin(pin);
}

void PinController::ValidatePin() {
  // Holds off the network check until ResetAfterError, so that it does not change the title or the
  // main lock while the code is checked.
  checkWifi = false;
  // Each way out from here must reach ShowError or leave the screen, or the keypad stays locked.
  LockKeypad(true);
  if (errorGroup) errorGroup->alpha(0);
  if (!appConnector) {
    Engine::Log::Error("PinController.ValidatePin: no pairing client");
    ShowError(ErrorTerm(CompanionErrors::UnknownError));
    return;
  }
  ShowWaiting(true);
  // The request outlives the screen when the user leaves before the answer: the answer then
  // finds no screen and is dropped.
  Engine::Ref<PinController> self(this);
  appConnector->SendCode(Pin(),
                         [self](CompanionErrors p_error, const std::optional<CompanionConnectResponse>& p_response) {
                           if (PinController* screen = self.Get()) screen->CodeSentResponse(p_error, p_response);
                         });
}

void PinController::CodeSentResponse(CompanionErrors p_error,
                                     const std::optional<CompanionConnectResponse>& p_response) {
  if (p_error != CompanionErrors::NoError) {
    // The term for an unreachable service needs all three: the general error, a request that got
    // no answer, and a term wired for it; otherwise the error's own term is shown.
    const bool unreachable = p_error == CompanionErrors::UnknownError && appConnector &&
                             appConnector->LastFailureGotNoAnswer() && !serviceUnreachableLocTerm.empty();
    ShowError(unreachable ? serviceUnreachableLocTerm : ErrorTerm(p_error));
    return;
  }
  if (!p_response || !p_response->success) {
    ShowError(invalidPinLocTerm);
    return;
  }
  if (!p_response->Result) {
    // Accepted, but without a readable pairing: nothing to connect with.
    Engine::Log::Error("PinController.CodeSentResponse: the accepted answer carries no pairing");
    ShowError(ErrorTerm(CompanionErrors::UnknownError));
    return;
  }
  const std::string selected(ConsoleSelectionController::Name(ConsoleSelectionController::SelectedConsole()));
  // A code read from another console is turned down before anything is connected or stored.
  if (!ConsoleSelectionController::ArePlatformCompatible(selected, p_response->Result->platform)) {
    ShowError(ErrorTerm(CompanionErrors::NoError));
    // NoError never reaches the first branch, so its table entry serves for the platform mismatch.
    return;
  }
  // The keypad stays locked; the transport's events decide what follows.
  _response = p_response;
  // Set together with _response before connecting: without the flag Client_OnConnectedPeer ignores
  // the connection, and without the answer it stores nothing.
  waitForConnection = true;
  NetworkController::ConnectToConsole(*p_response);
  // An answer the game client refuses (keys that are not two 256-bit keys) starts no link, and
  // no transport event would ever unlock the keypad.
  const auto* game = LiteNetGameClient::Instance();
  if (!game || game->Link() != LiteNetGameClient::LinkProgress::Connecting) {
    Engine::Log::Error("PinController.CodeSentResponse: the pairing starts no link");
    ShowError(ErrorTerm(CompanionErrors::UnknownError));
  }
}

void PinController::ShowError(const std::string& p_term) {
  ShowWaiting(false);
  if (errorGroup) errorGroup->alpha(1);
  if (errorText) errorText->SetTerm(p_term);
  // A later error restarts the second, so that each is seen in full before the code clears.
  if (reset_) StopCoroutine(reset_);
  reset_ = StartCoroutine(ResetAfterError());
}

Engine::Routine PinController::ResetAfterError() {
  co_await Engine::WaitForSeconds{kErrorSeconds};
  // The error line stays up after this reset; the next digit key removes it.
  checkWifi = true;
  LockKeypad(false);
  Pin("");
}

Engine::Routine PinController::CheckConnection() {
  for (;;) {
    // Runs before the first wait, so title and lock do not stay unset for a whole interval.
    CheckConnectionPass();
    co_await Engine::WaitForSeconds{kWifiCheckSeconds};
  }
}

void PinController::CheckConnectionPass() {
  if (!checkWifi) return;
  const bool localNetwork =
      Engine::Application::internetReachability() == Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  // Mobile data alone does not count: the title changes to wifiLocTerm and the main group locks.
  SetTitle(localNetwork ? titleLocTerm : wifiLocTerm);
  LockMain(!localNetwork);
}

void PinController::Exit() {
  const ::Console selected = ConsoleSelectionController::SelectedConsole();
  // These two consoles have the game selection between console and PIN, so going back ends there.
  const bool hasGameSelection = selected == ::Console::PS4 || selected == ::Console::Switch;
  ScenesController::LoadScene(hasGameSelection ? ScenesController::GameSelectionScene
                                               : ScenesController::ConsoleSelectionScene);
}

void PinController::Tuto() { ScenesController::LoadScene(ScenesController::TutorialScene); }

void PinController::Client_OnConnectedPeer(const PeerPtr& p_peer, const std::optional<std::string>& p_code) {
  (void)p_peer;
  (void)p_code;
  Engine::Log::Info("PinController.Client_OnConnectedPeer");
  // Connections not started by a PIN here are ignored, and a second event must not store and load
  // again.
  if (!waitForConnection || leaving_) return;
  // In place of the stored pairing of the same family; the other family's stays.
  if (_response) StoredPairings::Store(appConnector, *_response);
  leaving_ = true;
  ScenesController::LoadScene(ScenesController::InGameScene);
}

void PinController::Client_OnDisconnectedPeer(const PeerPtr& p_peer) {
  (void)p_peer;
  Engine::Log::Info("PinController.Client_OnDisconnectedPeer");
  // What the phone could tell about the failure, when it can tell more than "could not reach".
  const std::string why = link_.LinkDownTerm();
  ShowError(why.empty() ? ErrorTerm(CompanionErrors::UnknownError) : why);
}

void PinController::LateUpdate() {
  const std::string pin = Pin();
  // With one digit typed, the first box shows it and the second is empty with the active frame; a
  // full code leaves no frame active.
  for (std::size_t i = 0; i < kPinLength; ++i) {
    if (auto* box = pinBoxes[i].Get()) {
      const std::string digit = i < pin.size() ? pin.substr(i, 1) : std::string();
      // Written only on a difference, as this runs every frame.
      if (box->text() != digit) box->text(digit);
    }
    const Engine::Color& wanted = i == pin.size() ? boxActiveColor : boxIdleColor;
    if (auto* frame = pinBoxFrames[i].Get(); frame && !(frame->color() == wanted)) frame->color(wanted);
  }
}

std::string PinController::ErrorTerm(CompanionErrors p_error) const {
  std::string term;
  if (codeErrors.TryGetValue(p_error, term)) return term;
  Engine::Log::Error("PinController: no error term for " + std::string(Haldor::Companion::ToString(p_error)));
  // An outcome missing from the table falls back to the general error's entry.
  codeErrors.TryGetValue(CompanionErrors::UnknownError, term);
  return term;
}

void PinController::LockKeypad(bool p_locked) {
  if (auto* group = keyboardGroup.Get()) {
    group->interactable(!p_locked);
    group->alpha(p_locked ? lockedAlpha : 1.0f);
  }
}

void PinController::LockMain(bool p_locked) {
  if (auto* group = mainGroup.Get()) {
    group->interactable(!p_locked);
    group->alpha(p_locked ? lockedAlpha : 1.0f);
  }
}

void PinController::ShowWaiting(bool p_waiting) {
  if (auto* indicator = waitingIndicator.Get()) indicator->SetActive(p_waiting);
}

void PinController::SetTitle(const std::string& p_term) {
  // CheckConnectionPass asks for the title at each pass; an unchanged term is left alone.
  if (auto* title = titleText.Get(); title && title->Term() != p_term) title->SetTerm(p_term);
}
