/*
 * Holds a clip's samples in one interleaved buffer of fixed size, and copies blocks in and out of
 * it as a ring. Offsets count frames while spans count single values, so both copies first
 * multiply the offset by the channel count. Neither takes a lock.
 */
#include "platform/engine/AudioClip.h"

#include <algorithm>
#include <cstddef>

#include "platform/engine/Log.h"

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string p_name, int p_lengthSamples, int p_channels, int p_frequency) {
  if (p_lengthSamples <= 0 || p_channels <= 0 || p_frequency <= 0) {
    Log::Error("AudioClip::Create: length, channels and frequency must be positive (" +
               std::to_string(p_lengthSamples) + ", " + std::to_string(p_channels) + ", " +
               std::to_string(p_frequency) + ")");
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(p_name), p_lengthSamples, p_channels, p_frequency));
}

AudioClip::AudioClip(std::string p_name, int p_lengthSamples, int p_channels, int p_frequency)
    : name_(std::move(p_name)),
      samples_(p_lengthSamples),
      channels_(p_channels),
      frequency_(p_frequency),
      data_(static_cast<std::size_t>(p_lengthSamples) * static_cast<std::size_t>(p_channels), 0.0f) {}

bool AudioClip::GetData(std::span<float> p_data, int p_offsetSamples) const {
  // This check also keeps the start below the buffer's end, so each pass copies something and the
  // loop ends.
  if (p_offsetSamples < 0 || p_offsetSamples >= samples_) return false;
  const std::size_t total = data_.size();
  std::size_t from = static_cast<std::size_t>(p_offsetSamples) * static_cast<std::size_t>(channels_);
  std::size_t done = 0;
  while (done < p_data.size()) {
    // Copies up to the buffer's end, then goes on from its start. In a mono clip of 5 frames, 4
    // values from offset 3 come from frames 3, 4, 0 and 1.
    const std::size_t run = std::min(p_data.size() - done, total - from);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(from), run,
                p_data.begin() + static_cast<std::ptrdiff_t>(done));
    done += run;
    from = 0;
  }
  return true;
}

bool AudioClip::SetData(std::span<const float> p_data, int p_offsetSamples) {
  if (p_offsetSamples < 0 || p_offsetSamples >= samples_) return false;
  const std::size_t total = data_.size();
  std::size_t to = static_cast<std::size_t>(p_offsetSamples) * static_cast<std::size_t>(channels_);
  std::size_t done = 0;
  // Data longer than the clip: only its last clip-length part survives, as it would in a ring.
  if (p_data.size() > total) {
    // Skips the values that would be overwritten and moves the start along by as many. With 10
    // values, 4 places and offset 1, the first 6 are skipped and writing starts at (1 + 6) % 4 =
    // 3.
    to = (to + (p_data.size() - total)) % total;
    done = p_data.size() - total;
  }
  while (done < p_data.size()) {
    const std::size_t run = std::min(p_data.size() - done, total - to);
    std::copy_n(p_data.begin() + static_cast<std::ptrdiff_t>(done), run,
                data_.begin() + static_cast<std::ptrdiff_t>(to));
    done += run;
    to = 0;
  }
  return true;
}

}  // namespace Engine
