// The sine-recurrence continuity check.
#include "tools/console-sim/ToneCheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ConsoleSim {

// The negated comparison also rejects a NaN frequency. A rejected tone leaves enabled_ false,
// which makes Feed return at once.
ToneCheck::ToneCheck(double p_hz, int p_sampleRate) {
  if (p_sampleRate <= 0 || !(p_hz > 0) || p_hz >= p_sampleRate / 2.0) return;
  enabled_ = true;
  hz_ = p_hz;
  k_ = 2.0 * std::cos(2.0 * std::numbers::pi * p_hz / p_sampleRate);
  positions_.reserve(MaxPositions);
}

void ToneCheck::Feed(std::span<const std::int16_t> p_samples, std::int64_t p_firstIndex) {
  if (!enabled_) return;
  for (std::size_t i = 0; i < p_samples.size(); ++i) {
    const double sample = p_samples[i];
    peak_ = std::max(peak_, std::abs(sample));
    // The relative share takes over above a peak of 4800: at a peak of 10000 the limit is 50.
    const double limit = std::max(Limit, RelativeLimit * peak_);
    if (seen_ >= 2 && std::abs(sample - (k_ * previous_ - beforePrevious_)) > limit) {
      ++discontinuities_;
      if (positions_.size() < MaxPositions) positions_.push_back(p_firstIndex + static_cast<std::int64_t>(i));
      // The samples after a break follow the new phase: predict from them only.
      seen_ = 0;
    }
    // The breaking sample is shifted in as well, so it becomes the first of the two that the next
    // prediction needs.
    beforePrevious_ = previous_;
    previous_ = sample;
    if (seen_ < 2) ++seen_;
  }
}

}  // namespace ConsoleSim
