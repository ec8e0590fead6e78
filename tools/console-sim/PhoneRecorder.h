// What the simulator keeps of one phone's stream: every sample in arrival order, one record per
// AUDIO_DATA frame, and the checks that can be made without knowing the true samples.
//
// "Gaps or duplicates" as this recorder can see them:
//   - repeatedFrames: a frame whose samples equal the previous frame's (and are not all zero):
//     the same samples sent twice; real microphone noise never repeats 2048 samples exactly.
//   - framesBeforeMicOn / framesAfterMicOff: frames the phone sent while its microphone should
//     have been off (a few may legitimately be in flight right after MIC_OFF).
//   - malformedFrames: frames whose length field does not match their bytes.
//   - tone discontinuities (when a test tone is expected): places where the sample stream
//     breaks the tone's phase, i.e. samples are missing or repeated (ToneCheck).
//   - arrival times: a stall in the stream shows as a long gap between two arrivals.
// Tests compare Samples() with what the phone sent, sample for sample.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/console-sim/ToneCheck.h"

namespace ConsoleSim {

struct FrameArrival {
  double seconds = 0;  // engine real time at arrival
  int samples = 0;
  std::int64_t firstSample = 0;  // index of the frame's first sample in the recording
  // The machine's steady clock (CLOCK_MONOTONIC) at arrival, in seconds since its epoch: another
  // process on the same machine lines its own times up with it (the end-to-end benchmark).
  double steadySeconds = 0;
};

class PhoneRecorder {
 public:
  PhoneRecorder(double p_toneHz, int p_sampleRate);

  // A well-formed frame's samples; p_micOn: whether MIC_ON was sent and MIC_OFF not yet.
  void AddFrame(std::span<const std::int16_t> p_samples, double p_now, bool p_micOnSent, bool p_micOffSent);
  void AddMalformedFrame() { ++malformedFrames_; }
  // MIC_ON was sent (again): the tone check starts a new run.
  void MicrophoneOn() { tone_.Restart(); }

  const std::vector<std::int16_t>& Samples() const { return samples_; }
  const std::vector<FrameArrival>& Arrivals() const { return arrivals_; }
  int Frames() const { return static_cast<int>(arrivals_.size()); }
  int MalformedFrames() const { return malformedFrames_; }
  int RepeatedFrames() const { return repeatedFrames_; }
  int FramesBeforeMicOn() const { return framesBeforeMicOn_; }
  int FramesAfterMicOff() const { return framesAfterMicOff_; }
  const ToneCheck& Tone() const { return tone_; }

 private:
  std::vector<std::int16_t> samples_;
  std::vector<FrameArrival> arrivals_;
  std::vector<std::int16_t> previousFrame_;  // reused: the last frame, for the repeat check
  ToneCheck tone_;
  int malformedFrames_ = 0;
  int repeatedFrames_ = 0;
  int framesBeforeMicOn_ = 0;
  int framesAfterMicOff_ = 0;
};

}  // namespace ConsoleSim
