// Application services: frame rate, quit, platform, web addresses, the system's settings,
// language, reachability, focus.
#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/SettingsOpener.h"
#include "platform/engine/SystemInfo.h"

namespace Engine {

class Application {
 public:
  // Frames per second the real loop aims at; -1 runs as fast as the backend allows.
  static int targetFrameRate();
  static void targetFrameRate(int p_framesPerSecond);

  // Ends the app at the end of this frame: OnApplicationQuit, then the loop stops.
  static void Quit();
  static bool isQuitting();

  static RuntimePlatform platform();
  static const char* PlatformName();
  static bool isMobilePlatform();

  // Opens a web address in the system's browser; refused unless it is an http(s) address.
  static bool OpenURL(const std::string& p_url);
  // Whether the system's settings for p_panel can be opened from here (Network: Wi-Fi and the
  // local network; Microphone: its permission or input device), and opening them.
  static bool CanOpenSettings(SettingsPanel p_panel);
  static bool OpenSettings(SettingsPanel p_panel);
  static SystemLanguage systemLanguage();
  static NetworkReachability internetReachability();

  static bool isFocused();
  static Event<bool>& focusChanged();
  // Backend side: the window gained or lost focus; delivered at the start of the next frame.
  static void ReportFocus(bool p_hasFocus);
};

}  // namespace Engine
