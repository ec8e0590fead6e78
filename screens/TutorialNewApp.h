// The store button of a tutorial page: opens the app's store page for the phone's system. The
// two addresses are settings ("store.android_url", "store.ios_url"), supplied with the build.
#pragma once

#include <string_view>

#include "platform/engine/Behaviour.h"

class TutorialNewApp : public Engine::Behaviour {
 public:
  static constexpr std::string_view kAndroidStoreKey = "store.android_url";
  static constexpr std::string_view kIosStoreKey = "store.ios_url";

  // Android: the Android store page; iPhone: the iOS one; any other platform: nothing. An unset
  // address gives a warning and opens nothing.
  void GoToStore();
};
