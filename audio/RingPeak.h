// The largest magnitude in a ring that a writer fills in order, one lap after the other, kept
// without scanning the ring: the maxima of this lap's prefix and of fixed blocks of the previous
// lap (suffix maxima over them), plus a rescan of at most one block where the writer stands.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

class RingPeak {
 public:
  // Takes the ring as it is, with the writer at p_position (samples before it: this lap).
  void Rebuild(std::span<const float> p_ring, int p_position);
  // The writer puts p_count samples (fewer than the ring holds) from its position on, wrapping:
  // p_write(from, count) writes one run that stays within a block and returns its largest |sample|.
  template <class Write>
  void Advance(std::size_t p_ringSize, int p_count, Write&& p_write) {
    auto remaining = static_cast<std::size_t>(std::max(p_count, 0));
    while (remaining > 0) {
      const std::size_t block = position_ / kBlock;
      const std::size_t run = std::min({remaining, (block + 1) * kBlock - position_, p_ringSize - position_});
      Record(block, p_write(position_, run));
      position_ += run;
      remaining -= run;
      if (position_ == p_ringSize) EndLap();
    }
  }
  // The largest |sample| of the whole ring; the same value MathV::MaxAbs gives.
  float Max(std::span<const float> p_ring) const;

 private:
  static constexpr std::size_t kBlock = 256;
  void Record(std::size_t p_block, float p_largest);
  void EndLap();

  std::vector<float> lapBlocks_;  // block maxima written in this lap
  std::vector<float> lastLap_;    // lastLap_[k]: the largest of blocks k … of the last lap (one 0 after)
  float lapPrefix_ = 0.0f;
  std::size_t position_ = 0;
};
