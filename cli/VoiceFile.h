// The project's own voice-like recording: the demo's microphone and the tone mode's stand-in
// device, found among the app's shipped files.
#pragma once

#include <string>

namespace Cli {

std::string VoiceFile();

}  // namespace Cli
