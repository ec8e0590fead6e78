// An in-band continuity check for a phone that streams a pure test tone: a sampled sine obeys
// x[n] = 2·cos(ω)·x[n−1] − x[n−2] whatever its amplitude and phase, so a sample far from that
// prediction marks a place where samples went missing or came twice (a jump of the phase).
// Rounding to 16 bits leaves a residual below 4, and a tone computed with a single-precision
// phase (the phone's own test tone) one below 0.2 % of its peak; the limit sits well above both,
// while a jump of the phase leaves a residual of a good part of the peak.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ConsoleSim {

class ToneCheck {
 public:
  static constexpr double Limit = 24.0;           // residual, in 16-bit steps, that counts as a break
  static constexpr double RelativeLimit = 0.005;  // ... or this share of the peak, when larger
  static constexpr std::size_t MaxPositions = 32;

  // p_hz ≤ 0 (or not below half the rate) switches the check off.
  ToneCheck(double p_hz, int p_sampleRate);

  bool Enabled() const { return enabled_; }
  double Hz() const { return hz_; }
  // The next samples of the stream; p_firstIndex is the index of p_samples[0] in the stream.
  void Feed(std::span<const std::int16_t> p_samples, std::int64_t p_firstIndex);
  // The stream starts anew (the microphone was switched on again): no prediction across.
  void Restart() { seen_ = 0; }

  int Discontinuities() const { return discontinuities_; }
  // Stream indexes of the first breaks (at most MaxPositions).
  const std::vector<std::int64_t>& Positions() const { return positions_; }

 private:
  bool enabled_ = false;
  double hz_ = 0;
  double k_ = 0;  // 2·cos(ω)
  double previous_ = 0;
  double beforePrevious_ = 0;
  double peak_ = 0;  // largest absolute sample so far
  int seen_ = 0;     // samples since the start (or the last break), up to 2
  int discontinuities_ = 0;
  std::vector<std::int64_t> positions_;
};

}  // namespace ConsoleSim
