/*
 * Follows the game's commands in static state and mirrors it on the open screen, if there is one.
 * Recording subscribes OnNewAudioData to the capture; while the link is up, a batch updates the
 * energy that OnGUI draws and goes to the game. Update works out whether the microphone still
 * delivers, which together with the focus decides the pause message. UpdateState leaves for the
 * previous scene when the link is down, after handing over the reason. With a simulated state set,
 * the screen draws that and follows neither link nor capture.
 */
#include "screens/InGameController.h"

#include <algorithm>
#include <cmath>

#include "app/ScenesController.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "link/NetworkMsg.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "screens/PinController.h"
#include "screens/StoredPairingScreen.h"

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;
using Haldor::Network::Client::NetworkMessageType;
using Haldor::Network::Client::NetworkMsg;

namespace {

Engine::Delegate<void(AudioData&)> AudioHandler() { return &InGameController::OnNewAudioData; }

}  // namespace

void InGameController::IsActive(bool p_value) {
  Engine::Screen::sleepTimeout(p_value ? Engine::SleepTimeout::NeverSleep : Engine::SleepTimeout::SystemSetting);
}

void InGameController::IsRecording(bool p_value) {
  // A repeated command stops here; otherwise a second MIC_ON could subscribe the handler twice and
  // send the same batch twice.
  if (p_value == isRecording) return;
  isRecording = p_value;
  // Runs before the return for a missing capture, since the recording flag alone is enough to keep
  // the phone awake.
  ApplySleepRule();
  if (p_value) {
    MicrophoneSmartphoneManager* capture = MicrophoneSmartphoneManager::Instance();
    if (capture == nullptr) return;  // a missing capture is skipped; the game hears nothing
    capture->OnNewAudioData += AudioHandler();
    subscribedCapture = capture;
    capture->StartRecording();
  } else {
    if (MicrophoneSmartphoneManager* capture = MicrophoneSmartphoneManager::Instance()) capture->StopRecording();
    if (MicrophoneSmartphoneManager* subscribed = subscribedCapture.Get()) subscribed->OnNewAudioData -= AudioHandler();
    subscribedCapture = nullptr;
  }
}

bool InGameController::CaptureRecording() {
  const MicrophoneSmartphoneManager* capture = MicrophoneSmartphoneManager::Instance();
  return capture != nullptr && capture->IsRecording();
}

void InGameController::StartRecording() {
  IsRecording(true);
  if (InGameController* screen = instance.Get(); screen != nullptr && CaptureRecording()) {
    screen->microUI.IsMicroOn(true);
  }
}

void InGameController::StopRecording() {
  IsRecording(false);
  if (InGameController* screen = instance.Get(); screen != nullptr && !CaptureRecording()) {
    screen->microUI.IsMicroOn(false);
  }
  energy = 0.0f;
}

void InGameController::OnAssignMessage(const std::string& p_assignNum, const Engine::Color& p_color) {
  // A '1' anywhere wins over a '2': "P1" gives 1, "P2" gives 2, "12" gives 1, and an empty label
  // gives 0.
  playerInt = p_assignNum.find('1') != std::string::npos ? 1 : p_assignNum.find('2') != std::string::npos ? 2 : 0;
  playerNum = p_assignNum;
  playerColor = p_color;
  ApplySleepRule();
  if (instance.Get() != nullptr) ShowAssignment();
}

void InGameController::ShowAssignment() {
  InGameController* screen = instance.Get();
  screen->microUI.PlayerName(playerNum);
  screen->microUI.PlayerColor(playerColor);
  screen->microUI.PlayerInt.Value(playerInt);
}

void InGameController::OnNewAudioData(AudioData& p_dataAudio) {
  // During a reconnect too, a batch ends the recording instead of being sent.
  if (NetworkController::ConnectionState() != LinkState::Connected) {
    StopRecording();
    return;
  }
  energy = p_dataAudio.Energy();
  NetworkController::SendAudioData(p_dataAudio);
}

float InGameController::LevelFor(float p_energy) {
  // Written as a negated comparison so that NaN, for which p_energy > 0 is false, also gives 0.
  if (!(p_energy > 0.0f) || !std::isfinite(p_energy)) return 0.0f;
  // An energy of 0.01 gives 4 × 0.1 = 0.4; from 0.0625 on the level stays at 1.
  return std::min(1.0f, 4.0f * std::sqrt(p_energy));
}

float InGameController::RingLevelFor(float p_energy) {
  if (!(p_energy > 0.0f) || !std::isfinite(p_energy)) return 0.0f;
  const float decibels = 10.0f * std::log10(p_energy);
  // An energy of 0.001 is -30 dB, so (-30 + 50) / 50 = 0.4; at -50 dB or less the ring is empty.
  return std::clamp((decibels - kRingFloorDb) / -kRingFloorDb, 0.0f, 1.0f);
}

void InGameController::Disconnect() {
  userLeft_ = true;  // the user's own choice: the screen that opens next has nothing to explain
  NetworkController::Disconnect();
}

void InGameController::ExplainDropOn(const std::optional<std::string>& p_scene) const {
  const auto* game = LiteNetGameClient::Instance();
  if (userLeft_ || !game || !p_scene) return;
  const std::string& term = game->LinkDownTerm();
  if (term.empty()) return;
  if (*p_scene == ScenesController::PinScene) {
    // The term is left with the screen's class, as the screen itself is only opened afterwards by
    // LoadScene.
    PinController::ShowOnOpen(term);
  } else if (*p_scene == ScenesController::ConsoleSelectionScene || *p_scene == ScenesController::GameSelectionScene) {
    StoredPairingScreen::ShowOnOpen(term);
  }
}

void InGameController::Focus(bool p_value) {
  _focus = p_value;
  // With no usable microphone the game is to be paused whatever the focus, so this setter and
  // CanRecord act only while the other condition holds.
  if (_canRecord) IsPause(!p_value);
}

void InGameController::CanRecord(bool p_value) {
  _canRecord = p_value;
  if (_focus) IsPause(!p_value);
}

void InGameController::IsPause(bool p_value) {
  // Leaves before _isPause changes, so a pause that could not be sent is not counted as sent;
  // Update calls CanRecord each frame, which tries again while the app has the focus.
  if (NetworkController::ConnectionState() != LinkState::Connected) return;
  if (p_value != _isPause) {
    if (p_value) {
      NetworkController::SendMessageImmediately(NetworkMsg(NetworkMessageType::PAUSE));
    } else {
      NetworkController::SendMessage(NetworkMsg(NetworkMessageType::RESUME));
    }
  }
  _isPause = p_value;
  // Set on each call, even without a change of pause, because isRecording may have changed since.
  microUI.IsPaused(p_value && isRecording);
}

void InGameController::UpdateState(LinkState p_state) {
  switch (p_state) {
    case LinkState::NotInitialized:
    case LinkState::Initialized:
    case LinkState::Discovering:
    case LinkState::Disconnecting:
      OnAssignMessage("", Engine::Color::white());
      if (!leaving_) {
        leaving_ = true;
        // The screen that opened this one says why the link dropped, where the phone could tell.
        ExplainDropOn(ScenesController::PreviousScene());
        ScenesController::LoadScene(ScenesController::PreviousScene());
      }
      break;
    case LinkState::Connecting:
    case LinkState::Reconnecting:
    case LinkState::Connected:
      break;
  }
}

void InGameController::ShowSimulated() {
  microUI.PlayerName(simulated->player);
  microUI.PlayerColor(simulated->color);
  microUI.PlayerInt.Value(0);
  microUI.IsMicroOn(simulated->mic != SimulatedMic::Off);
  microUI.IsPaused(simulated->mic == SimulatedMic::Paused);
}

void InGameController::Awake() {
  back_.Reset();
  userLeft_ = false;
  isInGame = true;
  // Set before UpdateState below, which may clear the assignment and shows that through instance.
  instance = this;
  if (simulated) {
    ShowSimulated();
    return;
  }
  NetworkController::OnConnectionStateChanged += Engine::MakeDelegate(this, &InGameController::UpdateState);
  subscribed_ = true;
  microUI.IsMicroOn(isRecording);
  microUI.PlayerName(playerNum);
  microUI.PlayerInt.Value(playerInt);
  microUI.PlayerColor(playerColor);
  // Catches a link that was already down when the screen opened and so may raise no event.
  UpdateState(NetworkController::ConnectionState());
}

void InGameController::Update() {
  if (simulated) return;
  if (back_.Held()) Disconnect();
  const MicrophoneSmartphoneManager* capture = MicrophoneSmartphoneManager::Instance();
  if (capture == nullptr || !capture->mustRecording) {
    // A capture that is not asked to record is allowed to be silent, so it causes no pause.
    CanRecord(true);
  } else {
    // With the last samples at 10.0 s, 10.9 s still counts as active and 11.0 s no longer does.
    CanRecord(Engine::Time::RealtimeSinceStartup() - capture->lastRecordTime < COOLDOWN_BEFORE_INACTIVE_MICROPHONE);
  }
}

void InGameController::OnGUI() {
  if (simulated) {
    const float shown = simulated->mic == SimulatedMic::On ? simulated->energy : 0.0f;
    microUI.FeedbackThreshold(LevelFor(shown));
    microUI.DisplayedLevel(RingLevelFor(shown));
    return;
  }
  // The test mode's fixed level drives both; the voice drives the glow by its level and the ring
  // by its decibels.
  microUI.FeedbackThreshold(microUI.ActiveTest ? microUI.TestModulateur : LevelFor(energy));
  // A microphone that stopped delivering keeps the energy of its last frame: the ring falls to
  // silence through its smoothing instead of resting on a level frozen there.
  const bool silent = !microUI.ActiveTest && isRecording && !_canRecord;
  microUI.DisplayedLevel(silent ? 0.0f : microUI.ActiveTest ? microUI.TestModulateur : RingLevelFor(energy));
}

void InGameController::OnApplicationFocus(bool p_hasFocus) { Focus(p_hasFocus); }

void InGameController::OnDestroy() {
  isInGame = false;
  if (simulated) {
    if (instance.Get() == this) instance = nullptr;
    return;
  }
  if (subscribed_) {
    NetworkController::OnConnectionStateChanged -= Engine::MakeDelegate(this, &InGameController::UpdateState);
    subscribed_ = false;
  }
  playerNum.clear();
  playerColor = Engine::Color::white();
  IsRecording(false);
  // The assignment is gone too: the screen may sleep again (the recording flag alone would leave
  // it awake when only an assignment kept it so).
  ApplySleepRule();
  // A newer screen may have registered itself in Awake already, so only this screen's own entry is
  // cleared.
  if (instance.Get() == this) instance = nullptr;
}
