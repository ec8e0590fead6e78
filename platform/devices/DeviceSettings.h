// Chooses the microphone and the sound output from the settings, at start-up:
//   audio.microphone          "default" or "sdl" (the default) | "tone" | "file:PATH" | "none" | "refused"
//   audio.microphone_min_rate  lowest rate the device reports (default 8000)
//   audio.microphone_max_rate  highest rate the device reports (default 48000)
//   audio.output              "sdl" (default) | "silent"
//   audio.sounds_folder       where the interface sounds are (default: the shipped ones)
// "refused" is a device that exists but does not record (no permission).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Microphone.h"

namespace Devices {

// The one vocabulary of the microphone, in every command's --mic and in "audio.microphone":
// "default" or "sdl" (this machine's microphone), "tone" (a test tone), "file:PATH" (a WAV file,
// looping) and "none"; the setting also takes "refused" (a device without the permission).
inline constexpr const char* kMicrophoneWords = "default (or sdl), tone, file:PATH or none";
// Empty when p_choice is one of those words (for file:, naming a readable WAV file); else the
// error text, naming the value, for a check before any work starts.
std::string MicrophoneChoiceProblem(const std::string& p_choice);

// The microphone backend of a setting value; nullptr (with an error line) for a value it does
// not know, which falls back to none.
std::unique_ptr<Engine::MicrophoneBackend> MakeMicrophone(const std::string& p_choice, int p_minFreq, int p_maxFreq);
std::unique_ptr<Engine::AudioOutputBackend> MakeOutput(const std::string& p_choice);

// Installs both from the settings; the log says which were chosen.
void InstallFromSettings();
// The desktop app's choice, where the settings leave it open (no "audio.microphone", no
// "audio.output"): this machine's microphone when SDL finds one, else p_fallbackWav looping;
// the SDL output when there is a device, else silence. A value that is set is used as it is.
void InstallForDesktop(const std::string& p_fallbackWav);

}  // namespace Devices
