/*
 * Keeps a map entry for each voice from Play until Stop, so a one-shot voice stays counted until
 * it is stopped, however short its clip. Calls with an unknown id change nothing.
 */
#include "platform/devices/SilentAudioOutput.h"

namespace Devices {

SilentAudioOutput::VoiceId SilentAudioOutput::Play(std::shared_ptr<const Engine::AudioClip> p_clip, bool p_loop,
                                                   float p_volume) {
  ++started_;
  const VoiceId id = next_++;
  voices_[id] = Voice{std::move(p_clip), p_loop, p_volume};
  return id;
}

void SilentAudioOutput::Stop(VoiceId p_voice) { voices_.erase(p_voice); }

void SilentAudioOutput::SetLoop(VoiceId p_voice, bool p_loop) {
  if (auto it = voices_.find(p_voice); it != voices_.end()) it->second.loop = p_loop;
}

void SilentAudioOutput::SetVolume(VoiceId p_voice, float p_volume) {
  if (auto it = voices_.find(p_voice); it != voices_.end()) it->second.volume = p_volume;
}

}  // namespace Devices
