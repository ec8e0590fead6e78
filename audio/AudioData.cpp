/*
 * Keeps a window, given by a start and a length, over a circular array and wraps window positions
 * into array indexes. Moving the window or changing its samples marks the cached energy stale;
 * writing samples here also drops the mirror, so the next incremental refresh rebuilds the whole
 * ring. For the gain, the peak is raised from freshly copied samples first, and the ring is then
 * scaled by its limited inverse.
 */
#include "audio/AudioData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/MathV.h"
#include "platform/engine/Log.h"

// The sum is taken in 64 bits so that it cannot overflow. With capacity 10 and start 8, sample 5
// is at 13 % 10 = 3; C++ remainders keep the sign, so a negative one is moved up by a whole ring.
std::size_t AudioData::RingIndex(std::int64_t p_index) const {
  const auto capacity = static_cast<std::int64_t>(Array_.size());
  std::int64_t index = (static_cast<std::int64_t>(Offset_) + p_index) % capacity;
  if (index < 0) index += capacity;
  return static_cast<std::size_t>(index);
}

float AudioData::Item(int p_index) const {
  if (p_index < 0 || p_index >= Length_ || Array_.empty()) return 0.0f;
  return Array_[RingIndex(p_index)];
}

void AudioData::Item(int p_index, float p_value) {
  if (p_index < 0 || p_index >= Length_ || Array_.empty()) return;
  Array_[RingIndex(p_index)] = p_value;
  mirror_.live = false;
  Invalidate();
}

void AudioData::Capacity(int p_value) {
  if (p_value < 0) return;
  // hasArray_ tells a ring of size 0 from no ring at all. Growing discards the samples held so
  // far.
  if (!hasArray_ || static_cast<int>(Array_.size()) < p_value) {
    // A new zero-filled ring of exactly that size; the window's start is left where it was.
    Array_.assign(static_cast<std::size_t>(p_value), 0.0f);
    Array_.shrink_to_fit();
    hasArray_ = true;
    mirror_.live = false;
  }
  if (p_value != Length_) Invalidate();
  Length(p_value);
}

void AudioData::Length(int p_value) {
  if (p_value < 0) return;
  if (hasArray_ && static_cast<int>(Array_.size()) >= p_value) {
    if (p_value != Length_) Invalidate();
    Length_ = p_value;
    return;
  }
  const int capacity = Capacity();
  Engine::Log::Warning("AudioData error Length[" + std::to_string(p_value) + "] > [" + std::to_string(capacity) +
                       "]Capacity\nClamp Length == Capacity = " + std::to_string(capacity));
  // The clamped window is a changed window too: its cached energy would be stale.
  if (capacity != Length_) Invalidate();
  Length_ = capacity;
}

void AudioData::Offset(int p_value) {
  const auto capacity = static_cast<std::int64_t>(Array_.size());
  std::int64_t value = p_value;
  if (capacity != 0) {
    value %= capacity;
    if (value < 0) value += capacity;
  }
  if (value != Offset_) Invalidate();
  Offset_ = static_cast<int>(value);
}

// A full window ends where it starts: capacity 10, start 3 and length 10 give 3, the same index as
// an empty window.
int AudioData::EndCursor() const {
  const std::int64_t end = static_cast<std::int64_t>(Length_) + Offset_;
  const auto capacity = static_cast<std::int64_t>(Array_.size());
  return static_cast<int>(capacity == 0 ? end : end % capacity);
}

void AudioData::EndCursor(int p_value) {
  // With capacity 10, start 8 and end 2, the count is -6 + 10 = 4. An end equal to the start gives
  // an empty window, not a full one.
  std::int64_t count = static_cast<std::int64_t>(p_value) - Offset_;
  if (count < 0) count += Capacity();
  // A count that is still negative (an end far below the ring) is ignored by Length.
  Length(static_cast<int>(std::clamp<std::int64_t>(count, -1, std::numeric_limits<int>::max())));
}

void AudioData::Cursor(int p_value) {
  const std::int64_t back = static_cast<std::int64_t>(Offset_) - p_value;
  if (back == 0) return;
  Invalidate();
  if (back < 0) {
    const std::int64_t forward = -back;
    // The end stays in place: start 2 and length 6 moved to 5 leave length 3, still ending at 8.
    if (forward < Length_) {
      Offset(p_value);
      Length(static_cast<int>(Length_ - forward));
    } else {
      // The move reaches or passes the end, so nothing remains. Clear also resets the peak and
      // puts the start at 0, which is why Offset comes after it.
      Clear();
      Offset(p_value);
    }
    return;
  }
  Offset(p_value);
  const std::int64_t length = std::min<std::int64_t>(Length_ - back, Capacity());
  if (length >= 0) Length(static_cast<int>(length));
}

std::span<const float> AudioData::TrimedArray() {
  // Resizing within the reserved size keeps the same storage from one frame to the next.
  if (_bufferTrimedArray.capacity() < Array_.size()) _bufferTrimedArray.reserve(Array_.size());
  _bufferTrimedArray.resize(static_cast<std::size_t>(Length_));
  if (Length_ == 0 || Array_.empty()) return _bufferTrimedArray;
  const std::size_t start = RingIndex(0);
  // The first run stops at the array's end: capacity 10, start 7 and length 5 copy 3 samples from
  // index 7, then 2 from index 0.
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(Length_), Array_.size() - start);
  std::copy_n(Array_.begin() + static_cast<std::ptrdiff_t>(start), first, _bufferTrimedArray.begin());
  std::copy_n(Array_.begin(), static_cast<std::size_t>(Length_) - first,
              _bufferTrimedArray.begin() + static_cast<std::ptrdiff_t>(first));
  return _bufferTrimedArray;
}

float AudioData::Energy() const {
  // NaN marks a stale value and needs isnan, since it compares unequal even to itself. This const
  // getter writes the mutable cache.
  if (std::isnan(Energy_)) Energy_ = CalculEnergy();
  return Energy_;
}

float AudioData::CalculEnergy() const {
  if (Length_ <= 0 || Array_.empty()) return 0.0f;
  // The window is at most two runs of the ring.
  const std::size_t start = RingIndex(0);
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(Length_), Array_.size() - start);
  double sum = 0;
  for (std::size_t i = 0; i < first; ++i) sum += static_cast<double>(Array_[start + i]) * Array_[start + i];
  for (std::size_t i = 0; i < static_cast<std::size_t>(Length_) - first; ++i) {
    sum += static_cast<double>(Array_[i]) * Array_[i];
  }
  return static_cast<float>(sum / Length_);
}

float AudioData::Gain() const {
  if (MaxInputValue_ <= 0.0f) return 1.0f;
  // A peak of 0.5 gives 2, a peak of 0.1 is held at 5 and a peak of 2 at 1, so loud input is not
  // turned down.
  return std::clamp(1.0f / MaxInputValue_, 1.0f, MaxGain_);
}

// The ring's samples are untouched, so the mirror stays valid; the peak starts again from silence.
void AudioData::Clear() {
  Length(0);
  Offset(0);
  MaxInputValue_ = 0.0f;
  Invalidate();
}

void AudioData::Dispose() {
  Array_.clear();
  Array_.shrink_to_fit();
  hasArray_ = false;
  mirror_.live = false;
  // Set directly, because Length(0) without an array would log the clamp warning.
  Length_ = 0;
  Offset_ = 0;
  Invalidate();
}

// Scans the whole ring, not just the window; the peak can only rise here.
void AudioData::CalculateGain() { MaxInputValue_ = std::max(MaxInputValue_, MathV::MaxAbs(Array_)); }

// Scales in place without updating the peak, so a second call before the ring is refilled would
// amplify it again. A peak of 0.95 gives about 1.05 and is skipped; 0.5 doubles every sample.
void AudioData::ApplyGain() {
  const float gain = Gain();
  if (gain >= 1.0f / GainPrecision_ && gain <= GainPrecision_) return;
  for (float& sample : Array_) sample *= gain;
  mirror_.live = false;
  Invalidate();
}

void AudioData::ApplyGain(std::span<const float> p_input, std::span<float> p_output, int p_offset, int p_length,
                          float p_gain) {
  if (p_offset < 0 || p_length <= 0) return;
  const auto begin = static_cast<std::size_t>(p_offset);
  const std::size_t end = std::min({begin + static_cast<std::size_t>(p_length), p_input.size(), p_output.size()});
  for (std::size_t k = begin; k < end; ++k) p_output[k] = p_input[k] * p_gain;
}

// Must use the same band as ApplyGain, because the mirror records this value as the factor already
// in the ring.
float AudioData::AppliedGain() const {
  const float gain = Gain();
  return gain >= 1.0f / GainPrecision_ && gain <= GainPrecision_ ? 1.0f : gain;
}

void AudioData::RaisePeakAndApplyGain() {
  CalculateGain();
  ApplyGain();
  // ApplyGain returns early inside the band without invalidating, yet the samples may have just
  // been replaced.
  Invalidate();
}

std::string AudioData::ToString() const {
  return fmt::format("Energy[{:.0f}%] Gain[{:.0f}%] Capacity[{:05d}]>=Length[{:05d}]",
                     static_cast<double>(Energy()) * 100.0, static_cast<double>(Gain()) * 100.0, Capacity(), Length_);
}
