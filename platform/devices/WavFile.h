// Sound files through libsndfile: a file read as mono floats (channels mixed down), a file loaded
// as a clip, and mono floats written as 16-bit PCM WAV.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"

namespace Devices {

struct MonoSound {
  std::vector<float> samples;
  int frequency = 0;
};

// False with one error line when the file cannot be read or holds no samples.
bool ReadMono(const std::filesystem::path& p_file, MonoSound& p_out);
// Empty when the file is a WAV file with samples in it; else why not ("no such file", "not a WAV
// file", ...), for a check before any work starts. Reads the header only.
std::string WavFileProblem(const std::filesystem::path& p_file);
// A clip named p_name (the file's stem when empty); nullptr with one error line on failure.
std::shared_ptr<Engine::AudioClip> LoadAudioClip(const std::filesystem::path& p_file, std::string p_name = {});
// Every .wav file of a folder as a clip named after its stem, in name order.
std::vector<std::shared_ptr<Engine::AudioClip>> LoadAudioClips(const std::filesystem::path& p_folder);
// 16-bit PCM, samples outside ±1 clipped rather than wrapped.
bool WriteMonoPcm16(const std::filesystem::path& p_file, std::span<const float> p_samples, int p_frequency);

// The folder of the app's sounds: setting "audio.sounds_folder", else the sounds shipped with the
// sources.
std::filesystem::path SoundsFolder();

}  // namespace Devices
