/*
 * Mixes the playing clips into mono float blocks and keeps SDL's playback queue filled. Play adds
 * a voice and returns its id, through which the other calls change or remove it. Pump does the
 * work: it has MixInto produce blocks until enough is queued, so it must be called regularly or
 * the sound runs dry. Without a device no voice is stored and Pump returns at once.
 */
#include "platform/devices/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/Log.h"

namespace Devices {
namespace {
constexpr std::size_t kBlock = 512;
// Queued ahead of the device: enough to cover a slow frame, short enough to feel immediate.
constexpr Uint32 kAheadBytes = SdlAudioOutput::kRate * sizeof(float) * 60 / 1000;
}  // namespace

SdlAudioOutput::SdlAudioOutput() : block_(kBlock, 0.0f) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Engine::Log::Warning(std::string("SDL sound output is not available: ") + SDL_GetError() + "; sounds are silent");
    return;
  }
  // Set before the device is opened, so that the destructor gives the subsystem back even when no
  // device opens.
  initialised_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // queue mode: the main thread queues
  SDL_AudioSpec obtained{};
  // The final 0 allows no changes to the format, so SDL converts for the hardware and the mixer
  // can rely on 48000 Hz mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    Engine::Log::Warning(std::string("No sound output device: ") + SDL_GetError() + "; sounds are silent");
    return;
  }
  // SDL opens devices paused; this starts the playback.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The pointer leads into voices_ and is good only until a voice is added or removed. Null is
// normal for a sound that has already ended.
SdlAudioOutput::Voice* SdlAudioOutput::Find(VoiceId p_voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& p_v) { return p_v.id == p_voice; });
  return it == voices_.end() ? nullptr : &*it;
}

SdlAudioOutput::VoiceId SdlAudioOutput::Play(std::shared_ptr<const Engine::AudioClip> p_clip, bool p_loop,
                                             float p_volume) {
  const VoiceId id = next_++;
  if (p_clip && device_ != 0) voices_.push_back(Voice{id, std::move(p_clip), p_loop, p_volume, 0});
  return id;
}

// Blocks already queued still play, so the sound may go on for a moment.
void SdlAudioOutput::Stop(VoiceId p_voice) {
  std::erase_if(voices_, [&](const Voice& p_v) { return p_v.id == p_voice; });
}

void SdlAudioOutput::SetLoop(VoiceId p_voice, bool p_loop) {
  Voice* voice = Find(p_voice);
  if (!voice) return;
  // A 44100-frame clip at 44100 Hz lasts 48000 output samples, so a count of 100000 becomes 4000.
  // Left as it was, it would lie past the end and the voice would stop at once.
  if (voice->loop && !p_loop) {
    // Leaving the loop keeps the place within the clip: the sound ends at the clip's end.
    const long long period = static_cast<long long>(voice->clip->samples()) * kRate / voice->clip->frequency();
    if (period > 0) voice->played %= period;
  }
  voice->loop = p_loop;
}

void SdlAudioOutput::SetVolume(VoiceId p_voice, float p_volume) {
  if (Voice* voice = Find(p_voice)) voice->volume = p_volume;
}

// Position is counted in output samples: for a 24000 Hz clip, sample 5 is frame 5 × 24000 / 48000
// = 2, so each frame is heard twice.
void SdlAudioOutput::MixInto(std::vector<float>& p_block) {
  std::fill(p_block.begin(), p_block.end(), 0.0f);
  for (Voice& voice : voices_) {
    const Engine::AudioClip& clip = *voice.clip;
    const auto frames = static_cast<long long>(clip.samples());
    const auto channels = static_cast<std::size_t>(clip.channels());
    const auto data = clip.Data();
    for (float& out : p_block) {
      // Nearest clip frame at the output rate, first channel (the app's sounds are mono).
      long long frame = voice.played * clip.frequency() / kRate;
      // A finished one-shot adds nothing more to the block. A loop wraps only the frame; its count
      // keeps growing.
      if (frame >= frames) {
        if (!voice.loop) break;
        frame %= frames;
      }
      out += data[static_cast<std::size_t>(frame) * channels] * voice.volume;
      ++voice.played;
    }
  }
  // Clamped after all voices are added: 0.7 + 0.6 gives 1.0, not 1.3.
  for (float& out : p_block) out = std::clamp(out, -1.0f, 1.0f);
  // Finished one-shot voices leave the mix.
  std::erase_if(voices_, [](const Voice& p_v) {
    return !p_v.loop && p_v.played * p_v.clip->frequency() / kRate >= static_cast<long long>(p_v.clip->samples());
  });
}

void SdlAudioOutput::Pump() {
  if (device_ == 0) return;
  // The target is 11520 bytes and a block has 2048, so an empty queue takes six blocks, about 64
  // ms.
  while (SDL_GetQueuedAudioSize(device_) < kAheadBytes) {
    MixInto(block_);
    // Leaving on failure matters, as a queue that does not grow would keep the loop running
    // forever.
    if (SDL_QueueAudio(device_, block_.data(), static_cast<Uint32>(block_.size() * sizeof(float))) != 0) return;
  }
}

std::string SdlAudioOutput::Describe() const {
  if (device_ == 0) return "SDL output (no device, silent)";
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string("SDL output (") + (driver ? driver : "?") + ")";
}

}  // namespace Devices
