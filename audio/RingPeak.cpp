/*
 * Splits the ring into fixed blocks and answers Max from three parts: this lap's running maximum,
 * a rescan of the writer's block from the writer on, and the suffix maximum of the later blocks.
 * Rebuild derives all of this from existing contents. After that Advance feeds Record run by run,
 * and EndLap turns this lap's block maxima into the last lap's suffixes when the writer wraps.
 */
#include "audio/RingPeak.h"

#include <algorithm>

#include "audio/MathV.h"

void RingPeak::Rebuild(std::span<const float> p_ring, int p_position) {
  const std::size_t blocks = (p_ring.size() + kBlock - 1) / kBlock;
  lapBlocks_.assign(blocks, 0.0f);
  lastLap_.assign(blocks + 1, 0.0f);
  position_ = std::min(static_cast<std::size_t>(std::max(p_position, 0)), p_ring.size());
  // A writer at the very end is the start of a new lap, so the whole ring counts as the last
  // lap's.
  if (position_ == p_ring.size()) position_ = 0;
  // The samples after the writer count as the last lap's, those before it as this lap's.
  for (std::size_t k = 0; k < blocks; ++k) {
    const std::size_t begin = k * kBlock;
    // This also covers samples before the writer, harmlessly: Max reads suffixes only from blocks
    // that begin at or after the writer.
    lastLap_[k] = MathV::MaxAbs(p_ring.subspan(begin, std::min(kBlock, p_ring.size() - begin)));
    if (begin < position_) lapBlocks_[k] = MathV::MaxAbs(p_ring.subspan(begin, std::min(kBlock, position_ - begin)));
  }
  for (std::size_t k = blocks; k-- > 0;) lastLap_[k] = std::max(lastLap_[k], lastLap_[k + 1]);
  lapPrefix_ = 0.0f;
  for (std::size_t k = 0; k * kBlock < position_; ++k) lapPrefix_ = std::max(lapPrefix_, lapBlocks_[k]);
}

void RingPeak::EndLap() {
  const std::size_t blocks = lapBlocks_.size();
  lastLap_[blocks] = 0.0f;
  // Must run before the fill below, which clears the maxima it reads.
  for (std::size_t k = blocks; k-- > 0;) lastLap_[k] = std::max(lapBlocks_[k], lastLap_[k + 1]);
  std::fill(lapBlocks_.begin(), lapBlocks_.end(), 0.0f);
  lapPrefix_ = 0.0f;
  position_ = 0;
}

void RingPeak::Record(std::size_t p_block, float p_largest) {
  lapBlocks_[p_block] = std::max(lapBlocks_[p_block], p_largest);
  lapPrefix_ = std::max(lapPrefix_, p_largest);
}

float RingPeak::Max(std::span<const float> p_ring) const {
  const std::size_t block = position_ / kBlock;
  if (position_ % kBlock == 0) return std::max(lapPrefix_, lastLap_[block]);
  // The writer's block: its part after the writer is still the last lap's.
  const std::size_t end = std::min((block + 1) * kBlock, p_ring.size());
  // With 1000 samples and the writer at 300, this scans 300 to 511, and lastLap_[2] covers 512 to
  // 999.
  const float rest = MathV::MaxAbs(p_ring.subspan(position_, end - position_));
  return std::max({lapPrefix_, rest, lastLap_[block + 1]});
}
