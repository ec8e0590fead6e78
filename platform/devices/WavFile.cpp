/*
 * Turns sound files into mono float samples and engine clips, and writes mono floats back out as
 * WAV. LoadAudioClips feeds each file it finds to LoadAudioClip, which has ReadMono decode and mix
 * it down and then copies the result into a new one-channel clip. WavFileProblem makes a similar
 * judgement from the header alone and returns its reason as text instead of logging it. Every
 * library handle sits in a SndFile, so each early return closes the file.
 */
#include "platform/devices/WavFile.h"

#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Settings.h"

namespace Devices {
namespace {

// Long enough for any voice file a developer would loop; guards against reading a huge file whole.
constexpr sf_count_t kMaxFrames = sf_count_t{48000} * 60 * 30;

struct FileCloser {
  // unique_ptr skips its deleter for a null pointer, so a failed sf_open never reaches sf_close.
  void operator()(SNDFILE* p_file) const { sf_close(p_file); }
};
using SndFile = std::unique_ptr<SNDFILE, FileCloser>;

// "RIFF" (or RF64, BW64), a size, "WAVE". Anything else never reaches the library: its MPEG
// decoder would try it and write its own notes to the terminal ("Duh...").
bool HasWavHeader(const std::filesystem::path& p_file) {
  std::ifstream in(p_file, std::ios::binary);
  char header[12] = {};
  // A file shorter than 12 bytes fails this read and so counts as having no WAV header.
  if (!in.read(header, sizeof header)) return false;
  const std::string_view text(header, sizeof header);
  const std::string_view container = text.substr(0, 4);
  return (container == "RIFF" || container == "RF64" || container == "BW64") && text.substr(8, 4) == "WAVE";
}

}  // namespace

// Writes to p_out only once samples have been decoded, so a failed call leaves the caller's
// MonoSound as it was.
bool ReadMono(const std::filesystem::path& p_file, MonoSound& p_out) {
  SF_INFO info{};
  SndFile file(sf_open(p_file.string().c_str(), SFM_READ, &info));
  if (!file) {
    // There is no handle after a failed open; passing null asks the library for the error of that
    // last open.
    Engine::Log::Error("Sound file " + p_file.string() + " cannot be read: " + sf_strerror(nullptr));
    return false;
  }
  // These values come from the file and size the buffer below, so they are checked before anything
  // is allocated. The limit counts frames: 86,400,000 of them, which is 30 minutes at 48000 Hz.
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0 || info.frames > kMaxFrames) {
    Engine::Log::Error("Sound file " + p_file.string() + " holds no usable samples (" + std::to_string(info.frames) +
                       " frames, " + std::to_string(info.channels) + " channels, " + std::to_string(info.samplerate) +
                       " Hz)");
    return false;
  }
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  // May deliver fewer frames than the header announced; the output is sized by what was read, not
  // by info.frames.
  const sf_count_t read = sf_readf_float(file.get(), interleaved.data(), info.frames);
  if (read <= 0) {
    Engine::Log::Error("Sound file " + p_file.string() + " cannot be read: " + sf_strerror(file.get()));
    return false;
  }
  p_out.frequency = info.samplerate;
  p_out.samples.assign(static_cast<std::size_t>(read), 0.0f);
  const auto channels = static_cast<std::size_t>(info.channels);
  for (std::size_t frame = 0; frame < p_out.samples.size(); ++frame) {
    float sum = 0;
    // Frame f of a file with n channels starts at index f * n: stereo frame 3 is values 6 and 7.
    // Averaging 0.5 and -0.1 gives 0.2, and the mix never exceeds the loudest channel.
    for (std::size_t c = 0; c < channels; ++c) sum += interleaved[frame * channels + c];
    p_out.samples[frame] = sum / static_cast<float>(channels);
  }
  return true;
}

std::string WavFileProblem(const std::filesystem::path& p_file) {
  std::error_code error;
  // The error_code overloads report a failed lookup as false instead of throwing.
  if (!std::filesystem::exists(p_file, error)) return "no such file";
  if (!std::filesystem::is_regular_file(p_file, error)) return "not a file";
  if (!HasWavHeader(p_file)) return "not a WAV file";
  SF_INFO info{};
  SndFile file(sf_open(p_file.string().c_str(), SFM_READ, &info));
  if (!file) return "not a WAV file";
  // The format field packs container, sample encoding and byte order together; the mask leaves
  // just the container to compare.
  const int type = info.format & SF_FORMAT_TYPEMASK;
  if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_RF64) return "not a WAV file";
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) return "a WAV file without samples";
  if (info.frames > kMaxFrames) return "a WAV file longer than 30 minutes";
  return {};
}

std::shared_ptr<Engine::AudioClip> LoadAudioClip(const std::filesystem::path& p_file, std::string p_name) {
  MonoSound sound;
  if (!ReadMono(p_file, sound)) return nullptr;
  if (p_name.empty()) p_name = p_file.stem().string();
  auto clip = Engine::AudioClip::Create(std::move(p_name), static_cast<int>(sound.samples.size()), 1, sound.frequency);
  // The clip was created with one channel and exactly this many frames, so the copy fills its
  // storage completely.
  if (clip) std::copy(sound.samples.begin(), sound.samples.end(), clip->Data().begin());
  return clip;
}

std::vector<std::shared_ptr<Engine::AudioClip>> LoadAudioClips(const std::filesystem::path& p_folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(p_folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".wav") files.push_back(entry.path());
  }
  // A folder that cannot be opened yields an empty iteration, so the function logs this and
  // returns an empty list.
  if (error) Engine::Log::Error("Sounds folder " + p_folder.string() + " cannot be listed: " + error.message());
  // Directory iteration has no defined order; sorting makes the clip order the same on every run.
  std::sort(files.begin(), files.end());
  std::vector<std::shared_ptr<Engine::AudioClip>> clips;
  for (const auto& file : files) {
    // A file that fails to load is left out, and the rest still load.
    if (auto clip = LoadAudioClip(file)) clips.push_back(std::move(clip));
  }
  return clips;
}

bool WriteMonoPcm16(const std::filesystem::path& p_file, std::span<const float> p_samples, int p_frequency) {
  SF_INFO info{};
  info.samplerate = p_frequency;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SndFile file(sf_open(p_file.string().c_str(), SFM_WRITE, &info));
  if (!file) {
    Engine::Log::Error("Sound file " + p_file.string() + " cannot be written: " + sf_strerror(nullptr));
    return false;
  }
  // Without clipping, libsndfile wraps values beyond ±1 into the opposite sign.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // With one channel a frame is a single float, so the sample count is the frame count. Writing
  // fewer frames than this makes the function return false.
  const auto frames = static_cast<sf_count_t>(p_samples.size());
  return sf_writef_float(file.get(), p_samples.data(), frames) == frames;
}

std::filesystem::path SoundsFolder() {
  return Engine::Settings::GetString("audio.sounds_folder", (Engine::Paths::ShareDir() / "sounds").string());
}

}  // namespace Devices
