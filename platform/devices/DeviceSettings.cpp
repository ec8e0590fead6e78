/*
 * Turns the audio settings into a microphone and an output backend and hands both to the engine.
 * The two public install functions end in the same private Install and differ only in the
 * fallbacks they pass: the desktop one first counts the devices of the machine. Install reads the
 * settings, which win over those fallbacks, and lets the Make functions build the backends.
 * MicrophoneChoiceProblem checks a choice in advance and builds nothing.
 */
#include "platform/devices/DeviceSettings.h"

#include <algorithm>

#include "platform/devices/FileMicrophone.h"
#include "platform/devices/NoMicrophone.h"
#include "platform/devices/SdlAudioDevices.h"
#include "platform/devices/SdlAudioOutput.h"
#include "platform/devices/SdlMicrophone.h"
#include "platform/devices/SilentAudioOutput.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace Devices {
namespace {
constexpr std::string_view kFilePrefix = "file:";
// Rates a phone microphone could plausibly run at; outside that a setting is a typo.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 384000;
}  // namespace

std::unique_ptr<Engine::MicrophoneBackend> MakeMicrophone(const std::string& p_choice, int p_minFreq, int p_maxFreq) {
  // Both ends are replaced together, even if only one is wrong: 8000-500000 becomes 8000-48000,
  // and so does the reversed range 48000-8000.
  if (p_minFreq < kLowestRate || p_maxFreq > kHighestRate || p_minFreq > p_maxFreq) {
    Engine::Log::Error("Settings: the microphone rates " + std::to_string(p_minFreq) + "-" + std::to_string(p_maxFreq) +
                       " Hz are not a range; using 8000-48000 Hz");
    p_minFreq = 8000;
    p_maxFreq = 48000;
  }
  if (p_choice == "sdl" || p_choice == "default") return std::make_unique<SdlMicrophone>(p_minFreq, p_maxFreq);
  if (p_choice == "tone") return FileMicrophone::Tone(p_minFreq, p_maxFreq);
  if (p_choice == "none") return std::make_unique<NoMicrophone>(false);
  if (p_choice == "refused") return std::make_unique<NoMicrophone>(true);
  // A bare "file:" without a path fails the size test and ends in the error below.
  if (p_choice.starts_with(kFilePrefix) && p_choice.size() > kFilePrefix.size()) {
    return std::make_unique<FileMicrophone>(p_choice.substr(kFilePrefix.size()), p_minFreq, p_maxFreq);
  }
  Engine::Log::Error("Settings: audio.microphone \"" + p_choice + "\" is not one of " + kMicrophoneWords +
                     "; no microphone");
  return nullptr;
}

std::string MicrophoneChoiceProblem(const std::string& p_choice) {
  // "refused" is not accepted here although MakeMicrophone builds it, because it is a word of the
  // setting and not of the commands.
  if (p_choice == "default" || p_choice == "sdl" || p_choice == "tone" || p_choice == "none") return {};
  if (p_choice.starts_with(kFilePrefix)) {
    const std::string path = p_choice.substr(kFilePrefix.size());
    if (path.empty()) return "file: needs the path of a WAV file (file:PATH)";
    if (std::string problem = WavFileProblem(path); !problem.empty()) return path + ": " + problem;
    return {};
  }
  return "\"" + p_choice + "\" is not a microphone: use " + kMicrophoneWords;
}

// Never returns null: an unknown word is logged and gets the silent backend.
std::unique_ptr<Engine::AudioOutputBackend> MakeOutput(const std::string& p_choice) {
  if (p_choice == "sdl") return std::make_unique<SdlAudioOutput>();
  if (p_choice == "silent") return std::make_unique<SilentAudioOutput>();
  Engine::Log::Error("Settings: audio.output \"" + p_choice + "\" is not one of sdl, silent; sounds are silent");
  return std::make_unique<SilentAudioOutput>();
}

namespace {

void Install(const std::string& p_microphone, const std::string& p_output) {
  const auto minFreq = Engine::Settings::GetInt("audio.microphone_min_rate", 8000);
  const auto maxFreq = Engine::Settings::GetInt("audio.microphone_max_rate", 48000);
  // Settings are 64-bit, so a plain cast to int could wrap a huge value into the valid range. The
  // limits lie just outside what MakeMicrophone accepts, so a bad value stays recognisably bad:
  // 1000000 becomes 384001 and -5 becomes 0, and both are rejected there. Clamping to kHighestRate
  // itself would let the first one pass unnoticed.
  const auto clampRate = [](std::int64_t p_rate) {
    return static_cast<int>(std::clamp<std::int64_t>(p_rate, 0, kHighestRate + 1));
  };
  Engine::Microphone::Install(MakeMicrophone(Engine::Settings::GetString("audio.microphone", p_microphone),
                                             clampRate(minFreq), clampRate(maxFreq)));
  Engine::AudioOutput::Install(MakeOutput(Engine::Settings::GetString("audio.output", p_output)));
}

}  // namespace

void InstallFromSettings() { Install("sdl", "sdl"); }

void InstallForDesktop(const std::string& p_fallbackWav) {
  std::string microphone = "sdl";
  // The devices are counted only when the setting is absent, so a configured choice is not
  // overruled by what the machine has.
  if (!Engine::Settings::Has("audio.microphone") && CaptureDeviceCount() == 0) {
    Engine::Log::Warning("No microphone on this machine: the app sings the recording " + p_fallbackWav +
                         " instead (audio.microphone chooses)");
    // The recording takes the same "file:" route through MakeMicrophone as a choice from the
    // settings.
    microphone = "file:" + p_fallbackWav;
  }
  std::string output = "sdl";
  if (!Engine::Settings::Has("audio.output") && OutputDeviceCount() == 0) {
    Engine::Log::Info("No sound output device: the interface sounds are silent");
    output = "silent";
  }
  Install(microphone, output);
}

}  // namespace Devices
