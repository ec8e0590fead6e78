// The microphone screen shown while the phone is linked to the game, and the static logic behind
// it: the game's commands (microphone on and off, the player assignment) are followed even while
// another screen is shown, because the splash connects the three static handlers to the facade
// once, for the life of the app. The screen mirrors that state and runs the pause logic: the
// game hears PAUSE when the app loses the focus or the microphone goes silent, RESUME when both
// are back.
#pragma once

#include <optional>
#include <string>

#include "audio/AudioData.h"
#include "link/LinkTypes.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"
#include "screens/BackKey.h"
#include "screens/MicrophoneUI.h"

class MicrophoneSmartphoneManager;

class InGameController : public Engine::Behaviour {
 public:
  // Seconds without new samples after which the microphone counts as inactive.
  static constexpr float COOLDOWN_BEFORE_INACTIVE_MICROPHONE = 1.0f;

  // The facade's three command events (the game's MIC_ON, MIC_OFF and ASSIGN).
  static void StartRecording();
  static void StopRecording();
  static void OnAssignMessage(const std::string& p_assignNum, const Engine::Color& p_color);
  // The capture's batch of new samples, heard only while recording: sent to the game.
  static void OnNewAudioData(AudioData& p_dataAudio);

  static bool IsRecording() { return isRecording; }
  static void IsRecording(bool p_value);
  static bool IsAssign() { return !playerNum.empty(); }
  static bool IsActive() { return isRecording || IsAssign(); }
  // The screen-sleep rule: never sleep while p_value (recording or assigned), else the system's
  // own setting.
  static void IsActive(bool p_value);

  // The static state, for the screen and for checks.
  static InGameController* Instance() { return instance.Get(); }
  static const std::string& PlayerNum() { return playerNum; }
  static int PlayerInt() { return playerInt; }
  static Engine::Color PlayerColor() { return playerColor; }
  static bool IsInGame() { return isInGame; }
  static float Energy() { return energy; }
  // The level display for an energy: min(1, 4 × √energy); 0 for no, negative or invalid energy.
  static float LevelFor(float p_energy);
  // The ring's fill for an energy (a mean square of samples in -1..1): its level in dBFS,
  // 10 × log10(energy), over kRingFloorDb .. 0 dBFS; 0 for no, negative or invalid energy. The
  // level above stops rising at -12 dBFS, so the ring shows this one: a singer's -8 dBFS reads
  // as 84 %, not as a full circle.
  static constexpr float kRingFloorDb = -50.0f;
  static float RingLevelFor(float p_energy);

  // A picture of the screen without a link (the docs' screenshots): the screens opened from now
  // show this assignment, microphone state and voice, neither follow the link's state (so they
  // do not leave for the previous screen) nor record or tell the game anything. Nothing ends it.
  enum class SimulatedMic { Off, On, Paused };
  struct Simulated {
    std::string player;  // empty: waiting for the game
    Engine::Color color = Engine::Color::white();
    SimulatedMic mic = SimulatedMic::Off;
    float energy = 0.0f;  // of the voice, while the microphone is on
  };
  static void Simulate(std::optional<Simulated> p_simulated) { simulated = std::move(p_simulated); }
  static bool IsSimulated() { return simulated.has_value(); }

  void Disconnect();
  bool Focus() const { return _focus; }
  void Focus(bool p_value);
  bool CanRecord() const { return _canRecord; }
  void CanRecord(bool p_value);
  bool IsPause() const { return !_focus || !_canRecord; }
  // Sends PAUSE (at once) or RESUME when the state changes; only while the link is up.
  void IsPause(bool p_value);
  // The pause state last sent to the game.
  bool SentPause() const { return _isPause; }
  // The facade's connection-state event while the screen exists: a link that is not up clears
  // the assignment and returns to the screen that opened this one.
  void UpdateState(Haldor::Network::Client::LinkState p_state);

  void Awake() override;
  void Update() override;
  void OnGUI() override;
  void OnApplicationFocus(bool p_hasFocus) override;
  void OnDestroy() override;

  MicrophoneUI microUI;

 private:
  static void ApplySleepRule() { IsActive(IsActive()); }
  // The recording flag and the device both say it records.
  static bool CaptureRecording();
  static void ShowAssignment();

  void ShowSimulated();
  // Hands the game client's diagnosis of the drop to p_scene's screen (the PIN screen under its
  // boxes, the console or game selection in its information line); nothing after the user's own
  // disconnect, nor where the phone could tell nothing more.
  void ExplainDropOn(const std::optional<std::string>& p_scene) const;

  static inline std::optional<Simulated> simulated;
  static inline Engine::Ref<InGameController> instance;
  static inline std::string playerNum;
  static inline int playerInt = 0;
  static inline Engine::Color playerColor = Engine::Color::white();
  static inline bool isInGame = false;
  static inline bool isRecording = false;
  static inline float energy = 0.0f;
  // The capture the audio handler was subscribed to, so that it is taken off the same one.
  static inline Engine::Ref<MicrophoneSmartphoneManager> subscribedCapture;

  bool _focus = true;
  bool _canRecord = false;
  bool _isPause = false;
  // Set once the screen has asked for the previous scene: a second state change in the same
  // frame must not shift the scene names again (that would reopen this screen).
  bool leaving_ = false;
  // The user disconnected (slider or back key): the link did not drop.
  bool userLeft_ = false;
  bool subscribed_ = false;
  // Held (a hold that began on this screen), the back key disconnects.
  BackKey back_;
};
