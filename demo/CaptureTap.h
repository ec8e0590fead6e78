// What the app's capture handed to its console link, sample for sample, read from the capture's
// shared buffer by a listener that comes before the in-game screen's (which sends): the samples
// the link took are the ones the buffer's window moved past, and they stay unchanged behind it
// until the ring comes round again. Also when each sample reached the app (the steady clock),
// for the latency to its arrival at the console, and the level of each batch. For the demo.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"

class AudioData;

namespace Demo {

class CaptureTap {
 public:
  // Listens to the capture of the running app (MicrophoneSmartphoneManager), with room kept
  // for about p_seconds of audio at 48 kHz; attached() is false when the app has no capture.
  explicit CaptureTap(double p_seconds);
  bool attached() const { return attached_; }

  // Takes what the link consumed since the last call: after every frame.
  void Collect();

  // Every sample the link took, in order, as 16-bit PCM.
  const std::vector<std::int16_t>& Sent() const { return sent_; }
  // The steady-clock seconds at which sample p_index (of Sent()) reached the app; negative
  // when it is not known.
  double ReachedAppAt(std::int64_t p_index) const;
  // Samples the window moved past that the link skipped instead of sending.
  std::int64_t Dropped() const { return dropped_; }
  // The RMS level (0 … 1) of the loudest batch since the last call.
  float TakeLevel();
  // (samples available to the link so far, in Sent()'s numbering; steady seconds then), one
  // entry a batch, for ReachedAt.
  const std::vector<std::pair<std::int64_t, double>>& Timeline() const { return timeline_; }
  // ReachedAppAt over a timeline read back from a file.
  static double ReachedAt(const std::vector<std::pair<std::int64_t, double>>& p_timeline, std::int64_t p_index);

 private:
  void OnBatch(AudioData& p_samples);

  Engine::Subscription<AudioData&> subscription_;
  Engine::Subscription<> onMicOn_;
  bool attached_ = false;
  int lastOffset_ = -1;  // the window's start when last looked at; -1 before the first batch
  // The link's count of samples it skipped (a window longer than one call may send, after a
  // stall): they are the oldest the window moved past, and never left.
  std::int64_t lastDropped_ = 0;
  std::int64_t dropped_ = 0;
  std::vector<std::int16_t> sent_;
  std::vector<std::pair<std::int64_t, double>> timeline_;
  float level_ = 0;
};

}  // namespace Demo
