/*
 * Maps platform values to their names and selects this build's own value through a chain of
 * preprocessor tests.
 */
#include "platform/engine/SystemInfo.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace Engine {

const char* PlatformName(RuntimePlatform p_platform) {
  switch (p_platform) {
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
  }
  // Reached only by a value outside the enumerators.
  return "Unknown";
}

// Order matters: iOS builds define __APPLE__ too, so the iPhone test must come before the plain
// one. Without its own branch, Android would end up as LinuxPlayer.
RuntimePlatform DetectPlatform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  return RuntimePlatform::IPhonePlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

}  // namespace Engine
