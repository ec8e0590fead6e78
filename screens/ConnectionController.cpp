/*
 * Runs the screen that finds hosts and connects to one. Start subscribes to the link's events and
 * may begin a search; presence reports then add or refresh buttons in a table keyed by device, and
 * pressing one asks the link to connect. Link state changes come back through UpdateState, which
 * gives the single action button its current role and leaves for the game once connected. A
 * discovery call that throws turns searching off, and only Start turns it on again.
 */
#include "screens/ConnectionController.h"

#include <exception>

#include "app/ScenesController.h"
#include "audio/AudioManager.h"
#include "link/NetworkController.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/localization/Localize.h"
#include "platform/ui/CanvasGroup.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/HostCaption.h"
#include "widgets/CollectionExtensions.h"

namespace {

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;

bool OnLocalNetwork() {
  return Engine::Application::internetReachability() == Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Sets the term on the text's localized text component (a missing text is skipped).
void SetTerm(const Engine::Ref<Engine::Text>& p_text, const std::string& p_term) {
  if (!p_text) return;
  if (auto* localize = p_text->GetComponent<Localization::Localize>()) localize->SetTerm(p_term);
}

bool Contains(const std::string& p_text, const char* p_part) { return p_text.find(p_part) != std::string::npos; }

}  // namespace

// The animator's parameter is the only store of this flag, so without an animator the answer is
// false even when hosts are listed.
bool ConnectionController::hasConsole() const {
  const Engine::Animator* animator = animators.ConnectionStateAnimator.Get();
  return animator && animator->GetBool("hasConsole");
}

void ConnectionController::Start() {
  // Subscribed before the search begins, so that events raised during the Discover call already
  // reach these handlers.
  stateChanged_ = {NetworkController::OnConnectionStateChanged, {this, &ConnectionController::UpdateState}};
  presenceUpdated_ = {NetworkController::OnPresenceUpdated, {this, &ConnectionController::OnNewDevice}};
  discoveryCompleted_ = {NetworkController::OnDiscoveryCompleted, {this, &ConnectionController::OnDiscoveryComplete}};
  canDiscover_ = NetworkController::Instance() != nullptr;
  if (!canDiscover_) Engine::Log::Warning("ConnectionController.Start: no console client can discover hosts.");
  if (canDiscover_ && OnLocalNetwork()) Discover();
  // Comes after Discover, which may have cleared canDiscover_ by failing.
  ShowDiscoveryAvailability();
  // Catches up with the state the link is already in, since no event announces it: a link already
  // connected goes straight on to the game.
  UpdateState(NetworkController::ConnectionState());
}

// The handlers are bound to this object, so the subscriptions must end before it does.
void ConnectionController::OnDestroy() {
  stateChanged_.Reset();
  presenceUpdated_.Reset();
  discoveryCompleted_.Reset();
}

void ConnectionController::Update() {
  // The link is left as it is: the selection screen decides what comes next.
  if (back_.Held()) ScenesController::LoadScene(ScenesController::ConsoleSelectionScene);
}

// Runs a link call and logs a std::exception instead of letting it reach the button or event that
// led here. Only a discovery call's failure changes the screen, and only the first one, because
// canDiscover_ is then already false. Other exception types pass through.
void ConnectionController::Guarded(const char* p_what, const std::function<void()>& p_call, bool p_isDiscovery) {
  try {
    p_call();
    return;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("ConnectionController.") + p_what + ": " + e.what());
  }
  if (p_isDiscovery && canDiscover_) {
    canDiscover_ = false;
    ShowDiscoveryAvailability();
  }
}

void ConnectionController::Discover() {
  // The list is emptied before the call, so that hosts reported while it runs are kept.
  ResetConsoleList();
  Guarded(
      "Discover", [] { NetworkController::Discover(); }, true);
}

void ConnectionController::Refresh() {
  ResetConsoleList();
  Guarded(
      "Refresh", [] { NetworkController::ResetDiscovery(); }, true);
}

void ConnectionController::Disconnect() {
  Guarded(
      "Disconnect", [] { NetworkController::Disconnect(); }, false);
}

void ConnectionController::ConnectToConsole(IConsole* p_device) {
  // Set before the call, so that a Connecting state raised during it already marks the right
  // button.
  chosen_ = p_device;
  Guarded(
      "ConnectToConsole", [p_device] { NetworkController::ConnectToConsole(p_device); }, false);
}

void ConnectionController::Exit() {
  // A failure here is only logged, so the scene change below still happens.
  Disconnect();
  const ::Console console = ConsoleSelectionController::SelectedConsole();
  ScenesController::LoadScene(console == ::Console::PS4 || console == ::Console::Switch
                                  ? ScenesController::GameSelectionScene
                                  : ScenesController::ConsoleSelectionScene);
}

void ConnectionController::Tuto() { ScenesController::LoadScene(ScenesController::TutorialScene); }

bool ConnectionController::Accepts(const IConsole& p_device) const {
  const std::string hardware = p_device.HardwareId();
  switch (ConsoleSelectionController::SelectedConsole()) {
    case ::Console::PS4:
      return Contains(hardware, "PS4") || Contains(hardware, "Base") || Contains(hardware, "Pro");
    case ::Console::Switch:
      return hardware == "Switch";
    case ::Console::XB1:
      return hardware == "XboxOne";
    case ::Console::Steam:
      // Steam is matched by exclusion: an unfamiliar id is accepted, while one containing "PS4" is
      // not.
      return !Contains(hardware, "PS4") && !Contains(hardware, "Switch") && !Contains(hardware, "XboxOne");
    case ::Console::None:
    case ::Console::PS5:
      return true;
  }
  return true;
}

void ConnectionController::OnNewDevice(IConsole* p_device) {
  if (!p_device) return;
  const std::string host = p_device->Host();
  // Matched by host and not by pointer, because a later report of the same host may be another
  // object. This reads Host() on the stored keys, so listed devices must still be alive here.
  IConsole* listed = Haldor::ExtensionMethods::FindKey(consolesButtonDictionnary,
                                                       [&host](IConsole* p_key) { return p_key->Host() == host; });
  if (!Accepts(*p_device)) return;

  Engine::Ref<ButtonController> button;
  if (listed) {
    // The same host again: its button now connects to the latest report; the caption stays.
    button = consolesButtonDictionnary[listed];
    // The entry moves from the old key to the new one stored below; the button reference was
    // copied first, so it survives the erase.
    consolesButtonDictionnary.erase(listed);
    // Without this the host being joined would no longer equal chosen_, and would be dimmed like
    // the others.
    if (chosen_ == listed) chosen_ = p_device;
    if (button && button->button) {
      // The old listener still holds the previous device pointer, so it is removed before the new
      // one is added; otherwise one press would connect twice.
      button->button->onClick().RemoveAllListeners();
      button->button->onClick().AddListener([this, p_device] { ConnectToConsole(p_device); });
    }
  } else {
    SetBool("hasConsole", true);
    const Engine::ObjectTemplate* buttonTemplate = buttons.buttonTemplate.Get();
    button = buttonTemplate ? buttonTemplate->Instantiate<ButtonController>(buttons.buttonLayout.Get()) : nullptr;
    if (!button) {
      Engine::Log::Error("ConnectionController.OnNewDevice: the host button template gives no button.");
      return;
    }
    if (button->title) button->title->text(HostCaption(p_device->Name()));
    Engine::Log::Info("Current Device: " + DeviceText(*p_device));
    if (button->button) button->button->onClick().AddListener([this, p_device] { ConnectToConsole(p_device); });
    button->gameObject()->SetActive(true);
  }
  consolesButtonDictionnary[p_device] = button;
  // Applies the current look to the new button too: a host that appears during a connection
  // attempt starts dimmed and cannot be pressed.
  ShowChosenHost(connecting_);
}

void ConnectionController::UpdateState(LinkState p_state) {
  if (p_state == LinkState::Connected) {
    if (AudioManager* sounds = AudioManager::Instance()) sounds->PlayOneShot("QX18_APP_Connect_Ok", true);
    ScenesController::LoadScene(ScenesController::InGameScene);
    return;
  }
  if (p_state == LinkState::Discovering) {
    if (AudioManager* sounds = AudioManager::Instance()) {
      sounds->PlayUntil(
          "QX18_APP_Searching_Loop",
          [](Engine::AudioSource*) {
            // Reads the live link state, not p_state, so the condition turns true once the search
            // ends or the local network is lost. It captures nothing and so does not depend on
            // this controller staying alive.
            return NetworkController::ConnectionState() != LinkState::Discovering || !OnLocalNetwork();
          },
          true);
    }
  }
  UpdateButtonState(p_state);
}

void ConnectionController::UpdateButtonState(LinkState p_state) {
  Engine::Button* action = buttons.buttonDiscover ? buttons.buttonDiscover->button.Get() : nullptr;
  // Listeners add up, so the previous state's action is removed first; a press then runs only the
  // current one.
  if (action) action->onClick().RemoveAllListeners();
  const Engine::Ref<Engine::Text> actionTitle = buttons.buttonDiscover ? buttons.buttonDiscover->title : nullptr;
  ShowActionAs(p_state == LinkState::Connecting && canDiscover_ ? buttons.secondaryLook : buttons.primaryLook);
  ShowChosenHost(p_state == LinkState::Connecting && canDiscover_);
  // Without discovery the link state no longer matters: the button leads out of the screen in
  // every state.
  if (!canDiscover_) {
    if (action) action->onClick().AddListener([this] { Exit(); });
    SetBool("Searching", false);
    SetBool("Connecting", false);
    SetTerm(actionTitle, ChooseConsoleTerm);
    return;
  }
  switch (p_state) {
    case LinkState::Initialized:
      if (action) action->onClick().AddListener([this] { Discover(); });
      SetBool("Searching", false);
      SetBool("Connecting", false);
      SetTerm(actionTitle, "Connexion_Retry");
      break;
    case LinkState::Discovering:
      if (action) action->onClick().AddListener([this] { Refresh(); });
      SetBool("Searching", true);
      SetBool("Connecting", false);
      SetTerm(actionTitle, "Connexion_Refresh");
      SetTerm(texts.SearchText, "Connexion_Seek");
      break;
    case LinkState::Connecting:
      if (action) action->onClick().AddListener([this] { Disconnect(); });
      SetBool("Searching", false);
      SetBool("Connecting", true);
      SetTerm(actionTitle, "Connexion_Abort");
      SetTerm(texts.SearchText, "Connexion_Connecting");
      break;
    // Other states keep the last title and animator flags, and the button has no action until a
    // later state gives it one.
    default:
      break;
  }
}

void ConnectionController::ShowActionAs(const NetworkControlleUI::Look& p_look) {
  Engine::Image* face = buttons.buttonDiscover ? buttons.buttonDiscover->image.Get() : nullptr;
  // Sprite and colour change together or not at all, so a look without a sprite leaves the face as
  // it was.
  if (face == nullptr || p_look.sprite.Get() == nullptr) return;
  face->sprite(p_look.sprite.Get());
  face->color(p_look.color);
}

void ConnectionController::ResetConsoleList() {
  for (auto& [device, button] : consolesButtonDictionnary) {
    if (button) Engine::Object::Destroy(button->gameObject());
  }
  consolesButtonDictionnary.clear();
  // The chosen device was one of the keys just dropped, so it must not be compared with later
  // reports.
  chosen_ = nullptr;
  SetBool("hasConsole", false);
}

void ConnectionController::ShowChosenHost(bool p_connecting) {
  // Remembered so that OnNewDevice can repeat this for buttons made or moved later.
  connecting_ = p_connecting;
  for (auto& [device, button] : consolesButtonDictionnary) {
    if (!button) continue;
    const bool chosen = p_connecting && device == chosen_;
    if (auto* group = button->gameObject()->GetComponent<Engine::CanvasGroup>()) {
      // With hosts A, B and C and B chosen, connecting dims A and C and leaves B at full opacity
      // with its mark shown. When the attempt ends, all three return to 1 and the mark is hidden.
      group->alpha(p_connecting && !chosen ? buttons.dimmedAlpha : 1.0f);
      // The chosen button is blocked as well, so no second connection can be started from the list
      // during an attempt.
      group->blocksRaycasts(!p_connecting);
    }
    if (Engine::Transform* mark = button->transform()->Find(buttons.chosenMarkName)) {
      mark->gameObject()->SetActive(chosen);
    }
  }
}

void ConnectionController::SetBool(const char* p_parameter, bool p_value) {
  if (Engine::Animator* animator = animators.ConnectionStateAnimator.Get()) animator->SetBool(p_parameter, p_value);
}

// Without discovery a search button would do nothing: the empty state says what Steam needs
// instead of asking the user to check the network (no Wi-Fi picture, no "tap one"), and the
// action button leads back to the console choice.
void ConnectionController::ShowDiscoveryAvailability() {
  SetTerm(texts.EmptyTitle, canDiscover_ ? EmptyTitleTerm : UnavailableTitleTerm);
  SetTerm(texts.EmptyHint, canDiscover_ ? EmptyHintTerm : UnavailableHintTerm);
  if (Engine::GameObject* icon = texts.EmptyIcon.Get()) icon->SetActive(canDiscover_);
  if (Engine::GameObject* subtitle = texts.Subtitle.Get()) subtitle->SetActive(canDiscover_);
  // Switches the action button at once when discovery fails in the middle of a session, without
  // waiting for the next link event.
  if (!canDiscover_) UpdateButtonState(NetworkController::ConnectionState());
}
