// The largest magnitude in a ring that a writer fills in order, one lap after the other, kept
// without scanning the ring: the maxima of this lap's prefix and of fixed blocks of the previous
// lap (suffix maxima over them), plus a rescan of at most one block where the writer stands.
#pragma once

#include <span>
#include <vector>

class RingPeak {
 public:
  // Takes the ring as it is, with the writer at p_position (samples before it: this lap).
  void Rebuild(std::span<const float> p_ring, int p_position);
  // The writer put p_count samples (fewer than the ring holds) from its position on, wrapping.
  void Advance(std::span<const float> p_ring, int p_count);
  // The largest |sample| of the whole ring; the same value MathV::MaxAbs gives.
  float Max(std::span<const float> p_ring) const;

 private:
  static constexpr std::size_t kBlock = 64;
  void EndLap();

  std::vector<float> lapBlocks_;  // block maxima written in this lap
  std::vector<float> lastLap_;    // lastLap_[k]: the largest of blocks k … of the last lap (one 0 after)
  float lapPrefix_ = 0.0f;
  std::size_t position_ = 0;
};
