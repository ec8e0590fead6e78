// Feeds the waveform view from the microphone capture: each new buffer is drawn unless the view
// is still drawing the previous one. TestDataAudioString is the stub for samples typed as text.
#pragma once

#include <string>

#include "audio/AudioData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "widgets/ModulatorAnimation.h"

class TestDataAudio : public Engine::Behaviour {
 public:
  // Draws the window's samples rather than the whole ring.
  bool TrimeArray = true;

  void Start() override;
  void OnDestroy() override;

  // Buffers drawn and skipped since the start.
  int Drawn() const { return drawn_; }
  int Skipped() const { return skipped_; }

 private:
  void OnNewAudio(AudioData& p_samples);

  Engine::Subscription<AudioData&> newAudio_;
  int drawn_ = 0;
  int skipped_ = 0;
};

// Shows the level of each new buffer on the test scene's meter, with the in-game screen's scale.
class TestLevelMeter : public Engine::Behaviour {
 public:
  Engine::Ref<ModulatorAnimation> meter;

  void Start() override;
  void OnDestroy() override { newAudio_.Reset(); }

 private:
  void OnNewAudio(AudioData& p_samples);
  Engine::Subscription<AudioData&> newAudio_;
};

class TestDataAudioString : public Engine::Behaviour {
 public:
  std::string AudioInput;
  std::string audioInput;

  void Update() override;
  void ProcessData(const std::string& /*audioData*/) {}
};
