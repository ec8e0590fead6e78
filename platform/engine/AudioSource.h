// A component that plays a clip, once or looping, and the output backend where it is heard. Play
// state follows the engine clock, so a one-shot sound stops playing one clip length after it
// started, whatever the backend (a sound device, or silence in tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Behaviour.h"

namespace Engine {

class GameObject;
class Transform;

// Mixes the playing voices into a device. Called on the main thread only.
class AudioOutputBackend {
 public:
  using VoiceId = std::uint64_t;
  virtual ~AudioOutputBackend() = default;
  // Starts a voice from the clip's first sample.
  virtual VoiceId Play(std::shared_ptr<const AudioClip> p_clip, bool p_loop, float p_volume) = 0;
  virtual void Stop(VoiceId p_voice) = 0;
  virtual void SetLoop(VoiceId p_voice, bool p_loop) = 0;
  virtual void SetVolume(VoiceId p_voice, float p_volume) = 0;
  // Feeds the device; the sources call it once per frame.
  virtual void Pump() = 0;
  virtual std::string Describe() const = 0;
};

class AudioOutput {
 public:
  // Replaces the backend; nullptr plays nothing. Sources already playing keep their state but
  // are not heard on the new backend until they play again.
  static void Install(std::unique_ptr<AudioOutputBackend> p_backend);
  static AudioOutputBackend* Backend();
  // Once per frame at most (the first source to update does it).
  static void PumpOncePerFrame();
};

class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void clip(std::shared_ptr<AudioClip> p_clip);
  bool loop() const { return loop_; }
  void loop(bool p_loop);
  float volume() const { return volume_; }
  void volume(float p_volume);

  // Starts the clip from its beginning (again, when it is playing). Nothing without a clip.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip; 0 when not playing.
  float time() const;

  // A new object like the template's (name, tag, layer, active flag) carrying a source with the
  // same settings, as the last child of p_parent. nullptr without a runtime.
  static AudioSource* Instantiate(const AudioSource& p_template, Transform* p_parent);

  void Update() override;
  void OnDisable() override;

 private:
  void StopVoice();

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool playing_ = false;
  double startedAt_ = 0;
  AudioOutputBackend* voiceBackend_ = nullptr;
  AudioOutputBackend::VoiceId voice_ = 0;
};

}  // namespace Engine
