/*
 * Joins the recording's path onto ShareDir(), without checking that the file exists.
 */
#include "cli/VoiceFile.h"

#include "platform/engine/Paths.h"

namespace Cli {

std::string VoiceFile() { return (Engine::Paths::ShareDir() / "voice" / "sung-vowel.wav").string(); }

}  // namespace Cli
