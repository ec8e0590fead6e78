// The words of the app's own options: a language by the name the splash's language table gives
// it ("ENGLISH", "JAPANESE", "SIMPLIFIED CHINESE", ... in any case), a size as WxH, a scene by
// its name. Each check returns the error text (empty when the value is good) and writes the value
// back as the app spells it.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/SystemLanguage.h"

namespace Cli {

std::string LanguageProblem(std::string& p_name);
// The phone language the splash turns into that language ("JAPANESE": Japanese).
std::optional<Engine::SystemLanguage> SystemLanguageOf(const std::string& p_name);

// "540x960": each side 64 to 8192 pixels.
std::string SizeProblem(std::string& p_size);
// The two sides of a good size.
bool ParseSize(const std::string& p_size, int& p_width, int& p_height);

std::string SceneProblem(std::string& p_name);

}  // namespace Cli
