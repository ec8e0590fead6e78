// The phone's audio that waits for room in the link: a bounded FIFO of 16-bit samples, allocated
// once, that takes over from the capture ring (which holds one second and then overwrites) while
// the link's window is full. When it is full, or older than the time budget ("audio.max_backlog_ms"),
// the oldest samples leave first and every one of them is counted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/AudioData.h"

namespace Haldor::Network::Client {

class AudioBacklog {
 public:
  // Sizes the storage once; a later call only grows it (and keeps what waits).
  void Allocate(int p_capacitySamples);
  bool Allocated() const { return !ring_.empty(); }
  int Capacity() const { return static_cast<int>(ring_.size()); }
  int Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  std::int64_t Dropped() const { return dropped_; }

  // Takes the whole window of p_samples (as the link encodes it) and empties the window; when
  // the backlog is full the oldest samples make room.
  void TakeWindow(AudioData& p_samples);
  // Drops the oldest samples beyond p_maxSamples (nothing when p_maxSamples <= 0).
  void Limit(int p_maxSamples);
  // An AUDIO_DATA payload of the oldest samples, as AudioFrame::FillPayload writes one: the byte
  // count B then up to p_paquetSize bytes of samples. Returns 2 + B; the samples stay.
  int FillPayload(std::span<std::uint8_t> p_buffer, int p_paquetSize) const;
  void Consume(int p_samples);
  // Drops everything that waits (counted).
  void DropAll() { DropOldest(size_); }

 private:
  void DropOldest(int p_count);

  std::vector<std::int16_t> ring_;
  int head_ = 0;  // index of the oldest sample
  int size_ = 0;
  std::int64_t dropped_ = 0;
};

}  // namespace Haldor::Network::Client
