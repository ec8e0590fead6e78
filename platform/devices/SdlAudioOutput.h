// Sound output through SDL's playback queue: the main thread mixes the playing voices a little
// ahead (about 60 ms) once per frame and queues them; no callback thread of ours. When no
// output device opens, it stays silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"

namespace Devices {

class SdlAudioOutput final : public Engine::AudioOutputBackend {
 public:
  static constexpr int kRate = 48000;

  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool IsOpen() const { return device_ != 0; }

  VoiceId Play(std::shared_ptr<const Engine::AudioClip> p_clip, bool p_loop, float p_volume) override;
  void Stop(VoiceId p_voice) override;
  void SetLoop(VoiceId p_voice, bool p_loop) override;
  void SetVolume(VoiceId p_voice, float p_volume) override;
  void Pump() override;
  std::string Describe() const override;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const Engine::AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    long long played = 0;  // output samples mixed so far
  };
  Voice* Find(VoiceId p_voice);
  void MixInto(std::vector<float>& p_block);

  std::uint32_t device_ = 0;
  bool initialised_ = false;
  std::vector<Voice> voices_;
  std::vector<float> block_;
  VoiceId next_ = 1;
};

}  // namespace Devices
