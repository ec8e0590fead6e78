// The scene component that records the microphone at the paired console's rate (converting when
// the device cannot run at it), refreshes the shared AudioData once per frame (and on the engine's
// wake-ups between frames in the low-latency mode) and tells its
// listeners that new samples wait. A test mode replaces the microphone by a sine tone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioData.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

// Receives the shared buffer itself; a listener may consume samples from it.
using AudioDataHandler = Engine::Delegate<void(AudioData&)>;

class MicrophoneSmartphoneManager : public Engine::Behaviour {
 public:
  static MicrophoneSmartphoneManager* Instance() { return instance.Get(); }

  // Where the console's sample rate comes from: the console link installs the paired console's
  // rate; until then the LAN consoles' 48000 Hz.
  static void SetSystemRateProvider(std::function<int()> p_provider);
  static int SystemRate();

  Engine::Event<AudioData&> OnNewAudioData;

  // Editor fields.
  bool isFakeSinusoid = false;
  int Frequency = 1000;
  float Threshold = 1.0f;

  // Read and written by the in-game screen.
  std::shared_ptr<Engine::AudioClip> microAudioClip;
  float lastRecordTime = 0.0f;
  std::string deviceName;
  bool mustRecording = false;

  // The rate the microphone was last started at.
  static inline int microphonerate = 0;
  // The one shared buffer.
  static inline AudioData audioDataBuffer;

  float Gain() const { return audioDataBuffer.Gain(); }
  // Samples recorded but lost from the window before anyone took them: the ring holds one second,
  // and a window left unsent for longer wraps over its oldest.
  std::int64_t OverwrittenSamples() const { return overwritten_; }
  float UpdateLatency() const;
  bool IsRecording() const;
  bool MustResample() const { return mustResample; }
  int InFreq() const { return infreq; }
  int OutFreq() const { return outfreq; }

  std::shared_ptr<Engine::AudioClip> StartRecording();
  void StopRecording();

  // The tone table: sampling × bufferTime samples of sin(f × 2π × i ÷ sampling) × threshold.
  static std::span<const float> fakeSinusoid(int p_sampling, int p_bufferTime, int p_frequency, float p_threshold);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool p_hasFocus) override;
  void OnDestroy() override;

 private:
  void UpdateMicrophone();
  void UpdateFakeSinusoid();
  void MarkDelivered();
  void CountOverwritten(int p_pendingBefore, int p_endBefore, std::int64_t p_grown);

  static inline Engine::Ref<MicrophoneSmartphoneManager> instance;

  // lastRecordTime in full precision.
  double lastRecordTimeExact_ = 0;
  // The tone's samples are counted from the moment it started, at its rate: the time a frame
  // spends after the count (sending) belongs to the next batch, and no fraction is dropped.
  bool toneRunning_ = false;
  double toneStart_ = 0;
  int toneRate_ = 0;
  std::int64_t toneDelivered_ = 0;
  // The microphone's count of written samples at the last delivered batch; -1 after a start.
  std::int64_t recordedAtCursor_ = -1;
  std::int64_t overwritten_ = 0;
  Engine::Subscription<> tick_;  // the wake-ups between frames, in the low-latency mode
  int cursor = 0;
  int bufferTime = 1;
  int infreq = 0;
  int outfreq = 0;
  bool mustResample = false;
};
