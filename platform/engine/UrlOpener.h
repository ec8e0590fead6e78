// Opening a web address in the desktop's browser, without a shell in between.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Only absolute http:// or https:// addresses (scheme in any case) with a non-empty host and no
// space or control character anywhere.
bool IsOpenableUrl(std::string_view p_url);

// Starts "xdg-open" (Linux and other desktop Unixes) or "open" (macOS) with the address as its only
// argument and returns at once. False plus one error line (the reason, never the address's query)
// when IsOpenableUrl refuses it, the opener cannot be started, or the platform has none. Main
// thread only.
bool OpenUrlWithSystem(const std::string& p_url);

}  // namespace Engine
