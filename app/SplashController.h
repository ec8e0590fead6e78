// The splash screen's controller: the app's start-up work, done once per start. When created it
// asks for 60 frames a second, writes the SKU and platform targets, connects the in-game command
// handlers to the facade (through the wiring its scene hands it: the shell cannot see the link or
// the screens) and picks the text language from the phone's. Its first frame counts the start in
// the preferences, saves them at once and, after the cool-down, opens the tutorials on a first
// start (of the app, or of this version's second counter) or the console selection otherwise.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SystemLanguage.h"

class SplashController : public Engine::Behaviour {
 public:
  static inline const std::string PlayCount = "PlayCount";
  static inline const std::string PlayCountMajNewApp = "PlayCountMajNewApp";
  static constexpr int TargetFrameRate = 60;

  // Seconds the splash stays after the counters are written.
  float CoolDown = 2.0f;
  bool IsFirstPlay = false;
  bool IsFirstPlayMajNewApp = false;

  // Connects InGameController's StartRecording, StopRecording and OnAssignMessage to the
  // facade's OnMicrophoneOnReceived, OnMicrophoneOffReceived and OnAssignMessage; set by the
  // scene builder. It runs once, when the splash is created, and its connections stay for the
  // life of the app; running it again must replace them, not add a second set.
  std::function<void()> ConnectCommandHandlers;

  // Makes sure the localization is initialised, then sets its language from the phone's.
  static void SetupLocalization();
  // The localization's language for a system language: the eight translated ones by name
  // ("SIMPLIFIED CHINESE" for Chinese and simplified Chinese), "ENGLISH" for any other.
  static std::string LanguageFor(Engine::SystemLanguage p_language);

  void Awake() override;
  void Start() override;

 private:
  Engine::Routine StartRoutine();
  // Adds one start to a counter and tells whether it was absent.
  static bool CountStart(const std::string& p_key);
};
