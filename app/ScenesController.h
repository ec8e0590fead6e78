// The scene names and the one way the app changes screen. Remembers the current and the
// previous scene, so that a screen can send the user back where they came from.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"

class ScenesController : public Engine::Behaviour {
 public:
  static inline const std::string SplashScene = "SplashScene";
  static inline const std::string ConsoleSelectionScene = "ConsoleSelectionScene";
  static inline const std::string GameSelectionScene = "GameSelectionScene";
  static inline const std::string PinScene = "PinScene";
  static inline const std::string ConnectionScene = "ConnectionScene";
  static inline const std::string InGameScene = "InGameScene";
  static inline const std::string TutorialScene = "TutosScene";

  // Shifts the names, then asks the engine for the scene (which replaces the current one at the
  // end of the frame). A second request in the same frame replaces the first (the engine loads
  // the last one) and only renames the current scene, with a warning: the previous scene stays
  // the one on screen.
  // Takes the name by value: callers often pass CurrentScene() or PreviousScene() themselves,
  // which this call rewrites.
  static void LoadScene(std::string p_scene);  // NOLINT(performance-unnecessary-value-param)
  static void LoadScene(const char* p_scene) { LoadScene(std::string(p_scene)); }
  // For a name that may be null, such as PreviousScene(): null is refused with an error line.
  static void LoadScene(const std::optional<std::string>& p_scene);

  static const std::optional<std::string>& CurrentScene() { return currentScene_; }
  static void CurrentScene(std::optional<std::string> p_scene) { currentScene_ = std::move(p_scene); }
  static const std::optional<std::string>& PreviousScene() { return previousScene_; }
  static void PreviousScene(std::optional<std::string> p_scene) { previousScene_ = std::move(p_scene); }

  // Keeps its object across loads and records the first scene of the build as current.
  void Awake() override;

 private:
  static inline std::optional<std::string> currentScene_;
  static inline std::optional<std::string> previousScene_;
};
