/*
 * Maps the running platform to a settings key, reads the address stored under it and hands it to
 * the application service. Both warnings name the key and not the address, so the log shows which
 * setting to look at.
 */
#include "screens/TutorialNewApp.h"

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

void TutorialNewApp::GoToStore() {
  std::string_view key;
  switch (Engine::Application::platform()) {
    case Engine::RuntimePlatform::Android:
      key = kAndroidStoreKey;
      break;
    case Engine::RuntimePlatform::IPhonePlayer:
      key = kIosStoreKey;
      break;
    default:
      // Other platforms leave here without a log line.
      return;
  }
  const std::string address = Engine::Settings::GetString(key, "");
  if (address.empty()) {
    Engine::Log::Warning("TutorialNewApp.GoToStore: no store address is set (" + std::string(key) + ")");
    return;
  }
  // The application service opens http(s) addresses only, and never through a shell.
  if (!Engine::Application::OpenURL(address)) {
    Engine::Log::Warning("TutorialNewApp.GoToStore: the store page could not be opened (" + std::string(key) + ")");
  }
}
