// The machine facts behind the Application services: which platform this build runs on, the
// network interfaces and what they say about reachability, the system language, and opening a
// web address in the desktop's browser.
#pragma once

#include "platform/engine/NetworkInterfaces.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/engine/UrlOpener.h"

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// "LinuxPlayer", "WindowsPlayer", "OSXPlayer", "Android", "IPhonePlayer".
const char* PlatformName(RuntimePlatform p_platform);
// Decided at compile time from the target's predefined macros.
RuntimePlatform DetectPlatform();

}  // namespace Engine
