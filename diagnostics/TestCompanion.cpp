/*
 * Runs the console link from a test scene and keeps its buttons and microphone in step with the
 * link state. Start initialises NetworkController, subscribes to its events and applies the
 * current state. From then on UpdateState shows or hides the controls and starts or stops the
 * capture, whose buffers pass through SendAudio to the facade. Presence events fill Consoles with
 * buttons that connect when clicked.
 */
#include "diagnostics/TestCompanion.h"

#include <exception>
#include <string>

#include "audio/MicrophoneSmartphoneManager.h"
#include "link/NetworkController.h"
#include "link/TitleStateDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "screens/HostCaption.h"
#include "widgets/CollectionExtensions.h"

namespace {

using Haldor::Network::Client::NetworkController;
using Haldor::Network::Client::TitleStateDescription;

// Hides the whole game object, not just the component. A null pointer fails the cast and is
// skipped, so a scene may leave a reference unset.
void SetVisible(const Engine::Object* p_part, bool p_visible) {
  if (const auto* component = dynamic_cast<const Engine::Component*>(p_part))
    component->gameObject()->SetActive(p_visible);
}

// Runs one facade call; a client that lacks the operation is logged and survived.
template <class F>
void Guarded(const char* p_what, F&& p_call) {
  try {
    p_call();
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("TestCompanion.") + p_what + ": " + e.what());
  }
}

}  // namespace

Haldor::Network::Client::TitleList TestCompanion::Titles() {
  return {std::make_shared<TitleStateDescription>("Cantora 2018", FirstTitleId, TitleStateDescription::GameId_QX_2018),
          std::make_shared<TitleStateDescription>("Cantora 2018", SecondTitleId, TitleStateDescription::GameId_QX_2018),
          std::make_shared<TitleStateDescription>("Cantora 2019", 0, TitleStateDescription::GameId_QX_2019)};
}

void TestCompanion::Start() {
  Engine::Screen::sleepTimeout(Engine::SleepTimeout::NeverSleep);
  // If this throws, the error is logged and the subscriptions below are still made.
  Guarded("Start", [] { NetworkController::Initialize(Titles()); });
  presenceUpdated_ = {NetworkController::OnPresenceUpdated, {this, &TestCompanion::OnPresenceUpdated}};
  stateChanged_ = {NetworkController::OnConnectionStateChanged, {this, &TestCompanion::UpdateState}};
  // Applies the state the link is already in, so the controls are right before any change event
  // arrives.
  UpdateState(NetworkController::ConnectionState());
}

void TestCompanion::OnDestroy() {
  // The subscriptions hold this object's address, so they must end before it does.
  presenceUpdated_.Reset();
  stateChanged_.Reset();
  sender_.Reset();
}

void TestCompanion::Discover() {
  // Map keys and click handlers hold raw console pointers that stay valid only until the next
  // discovery, so the list is emptied before the call.
  clear();
  Guarded("Discover", [] { NetworkController::Discover(); });
}

void TestCompanion::Cancel() {
  Guarded("Cancel", [] { NetworkController::Cancel(); });
}

void TestCompanion::Disconnect() {
  Guarded("Disconnect", [] { NetworkController::Disconnect(); });
}

void TestCompanion::clear() {
  for (auto& [console, button] : Consoles) {
    if (button) Engine::Object::Destroy(button->gameObject());
  }
  Consoles.clear();
}

void TestCompanion::UpdateState(LinkState p_state) {
  // Comes before the microphone check, so the controls follow the link even when there is no
  // microphone manager.
  UpdateButtonState(p_state);
  MicrophoneSmartphoneManager* microphone = MicrophoneSmartphoneManager::Instance();
  if (!microphone) return;
  if (p_state == LinkState::Connected) {
    // A repeated Connected ends here and does not start the capture twice.
    if (microphone->IsRecording()) return;
    microphone->StartRecording();
    // One sender at most: a new subscription replaces the old one.
    sender_ = {microphone->OnNewAudioData, {this, &TestCompanion::SendAudio}};
    streaming_ = true;
    return;
  }
  // Either flag is enough: streaming_ still brings the cleanup when the capture has already
  // stopped on its own.
  if (microphone->IsRecording() || streaming_) {
    // Detached before the device stops, so a last buffer is not sent over a link that has left
    // Connected.
    sender_.Reset();
    streaming_ = false;
    microphone->StopRecording();  // clears the recording flag and stops the device
  }
}

void TestCompanion::UpdateButtonState(LinkState p_state) {
  SetVisible(buttons.Discover.Get(), p_state == LinkState::Initialized);
  SetVisible(buttons.Disconnect.Get(), p_state == LinkState::Connected);
  SetVisible(buttons.Cancel.Get(), p_state == LinkState::Discovering);
  // Depends on the declaration order of LinkState: the canvas shows for the states placed before
  // Reconnecting.
  SetVisible(canvas.ConsoleCanvas.Get(), p_state < LinkState::Reconnecting);
}

void TestCompanion::OnPresenceUpdated(IConsole* p_console) {
  if (!p_console) return;
  const std::string host = p_console->Host();
  // Matched by host, not by pointer, because the same console may be reported again as another
  // object.
  IConsole* listed =
      Haldor::ExtensionMethods::FindKey(Consoles, [&host](IConsole* p_key) { return p_key->Host() == host; });
  Engine::Ref<ButtonController> button;
  if (listed) {
    // The button is taken out before the erase, then stored again under the new pointer. Its old
    // click handler captured the former pointer and has to go, or one tap would make two
    // connection calls.
    button = Consoles[listed];
    Consoles.erase(listed);
    if (button && button->button) button->button->onClick().RemoveAllListeners();
  } else {
    const Engine::ObjectTemplate* buttonTemplate = ConsoleButtonTemplate.Get();
    button = buttonTemplate ? buttonTemplate->Instantiate<ButtonController>(ButtonContent.Get()) : nullptr;
  }
  // Also reached when a listed entry held an empty button. That entry is already erased, so the
  // next report of the host builds a new one.
  if (!button) {
    Engine::Log::Error("TestCompanion.OnPresenceUpdated: the console button template gives no button.");
    return;
  }
  Consoles[p_console] = button;
  if (button->title) button->title->text(HostCaption(p_console->Name()));
  if (button->button) {
    button->button->onClick().AddListener(
        [p_console] { Guarded("ConnectToConsole", [p_console] { NetworkController::ConnectToConsole(p_console); }); });
  }
}

void TestCompanion::SendAudio(AudioData& p_samples) { NetworkController::SendAudioData(p_samples); }
