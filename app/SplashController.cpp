/*
 * Prepares the app while the splash is shown, then chooses the first real screen. Awake finishes
 * the global settings, the command wiring and the language in one go; Start then launches a
 * coroutine that writes the start counters, waits and loads a scene. The two flags set before the
 * wait carry the decision across it.
 */
#include "app/SplashController.h"

#include <cstdint>
#include <limits>

#include "app/GameGlobals.h"
#include "app/ScenesController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/localization/LocalizationManager.h"

void SplashController::Awake() {
  Engine::Application::targetFrameRate(TargetFrameRate);
  GameGlobals::Instance().SKUTarget(SKU::QX);
  GameGlobals::Instance().PlatformTarget(Platform::PS4);
  // Calling an empty std::function would throw std::bad_function_call, so without the wiring
  // start-up logs a warning and goes on to the localization.
  if (ConnectCommandHandlers) {
    ConnectCommandHandlers();
  } else {
    Engine::Log::Warning("SplashController.Awake: no in-game command handlers to connect");
  }
  SetupLocalization();
}

void SplashController::Start() { StartCoroutine(StartRoutine()); }

std::string SplashController::LanguageFor(Engine::SystemLanguage p_language) {
  using Engine::SystemLanguage;
  switch (p_language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
      return "SIMPLIFIED CHINESE";
    case SystemLanguage::ChineseTraditional:
      return "TRADITIONAL CHINESE";
    case SystemLanguage::French:
      return "FRENCH";
    case SystemLanguage::German:
      return "GERMAN";
    case SystemLanguage::Italian:
      return "ITALIAN";
    case SystemLanguage::Japanese:
      return "JAPANESE";
    case SystemLanguage::Polish:
      return "POLISH";
    case SystemLanguage::Spanish:
      return "SPANISH";
    default:
      return "ENGLISH";
  }
}

void SplashController::SetupLocalization() {
  using Localization::LocalizationManager;
  LocalizationManager::InitializeIfNeeded();
  LocalizationManager::CurrentLanguage(LanguageFor(Engine::Application::systemLanguage()));
}

// The presence of the key decides, not its number: an absent key is stored as 1 and returns true,
// while a stored 4 becomes 5 and returns false. HasKey has to be asked before SetInt, which
// creates the key.
bool SplashController::CountStart(const std::string& p_key) {
  const bool absent = !Engine::PlayerPrefs::HasKey(p_key);
  // A counter at its top (or a value of another type, read as 0) stays in range; only its
  // presence matters.
  const std::int32_t stored = absent ? 0 : Engine::PlayerPrefs::GetInt(p_key);
  Engine::PlayerPrefs::SetInt(p_key, stored < std::numeric_limits<std::int32_t>::max() ? stored + 1 : stored);
  return absent;
}

Engine::Routine SplashController::StartRoutine() {
  // Both counters are advanced in separate statements; joined with || the second would be skipped
  // whenever the first returned true.
  IsFirstPlay = CountStart(PlayCount);
  IsFirstPlayMajNewApp = CountStart(PlayCountMajNewApp);
  // Saved before the wait: a start counts even when the app is closed on the splash.
  Engine::PlayerPrefs::Save();
  co_await Engine::WaitForSeconds{CoolDown};
  // With PlayCount present but PlayCountMajNewApp absent, the flags are false and true, so the
  // tutorials open once more.
  if (IsFirstPlay || IsFirstPlayMajNewApp) {
    ScenesController::LoadScene(ScenesController::TutorialScene);
  } else {
    ScenesController::LoadScene(ScenesController::ConsoleSelectionScene);
  }
}
