// Chooses the microphone and the sound output from the settings, at start-up:
//   audio.microphone          "sdl" (default) | "file:PATH" | "none" | "refused"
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

// The microphone backend of a setting value; nullptr (with an error line) for a value it does
// not know, which falls back to none.
std::unique_ptr<Engine::MicrophoneBackend> MakeMicrophone(const std::string& p_choice, int p_minFreq, int p_maxFreq);
std::unique_ptr<Engine::AudioOutputBackend> MakeOutput(const std::string& p_choice);

// Installs both from the settings; the log says which were chosen.
void InstallFromSettings();

}  // namespace Devices
