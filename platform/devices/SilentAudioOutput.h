// A sound output that hears nothing: voices are kept (for the counts below) but never mixed.
// The sources' play state follows the engine clock, so sounds still start and end on time.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/AudioSource.h"

namespace Devices {

class SilentAudioOutput final : public Engine::AudioOutputBackend {
 public:
  VoiceId Play(std::shared_ptr<const Engine::AudioClip> p_clip, bool p_loop, float p_volume) override;
  void Stop(VoiceId p_voice) override;
  void SetLoop(VoiceId p_voice, bool p_loop) override;
  void SetVolume(VoiceId p_voice, float p_volume) override;
  void Pump() override {}
  std::string Describe() const override { return "silent"; }

  // Voices started in all, and voices not stopped yet.
  int Started() const { return started_; }
  int Active() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    std::shared_ptr<const Engine::AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
  };
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  int started_ = 0;
};

}  // namespace Devices
