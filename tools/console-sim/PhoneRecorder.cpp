// Recording of one phone's AUDIO_DATA frames.
#include "tools/console-sim/PhoneRecorder.h"

#include <algorithm>
#include <chrono>

namespace ConsoleSim {

PhoneRecorder::PhoneRecorder(double p_toneHz, int p_sampleRate) : tone_(p_toneHz, p_sampleRate) {
  // A few seconds of audio and frames before the first reallocation.
  samples_.reserve(static_cast<std::size_t>(p_sampleRate > 0 ? p_sampleRate : 48000) * 4);
  arrivals_.reserve(512);
  previousFrame_.reserve(2048);
}

void PhoneRecorder::AddFrame(std::span<const std::int16_t> p_samples, double p_now, bool p_micOnSent,
                             bool p_micOffSent) {
  if (!p_micOnSent) ++framesBeforeMicOn_;
  if (p_micOffSent) ++framesAfterMicOff_;
  const bool silent = std::all_of(p_samples.begin(), p_samples.end(), [](std::int16_t p_s) { return p_s == 0; });
  if (!silent && p_samples.size() == previousFrame_.size() &&
      std::equal(p_samples.begin(), p_samples.end(), previousFrame_.begin())) {
    ++repeatedFrames_;
  }
  previousFrame_.assign(p_samples.begin(), p_samples.end());
  const auto first = static_cast<std::int64_t>(samples_.size());
  tone_.Feed(p_samples, first);
  samples_.insert(samples_.end(), p_samples.begin(), p_samples.end());
  const double steady = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  arrivals_.push_back({p_now, static_cast<int>(p_samples.size()), first, steady});
}

}  // namespace ConsoleSim
