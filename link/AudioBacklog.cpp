// The audio backlog's ring.
#include "link/AudioBacklog.h"

#include <algorithm>

namespace Haldor::Network::Client {

void AudioBacklog::Allocate(int p_capacitySamples) {
  if (p_capacitySamples <= Capacity()) return;
  std::vector<std::int16_t> grown(static_cast<std::size_t>(p_capacitySamples), 0);
  // Samples are laid out by age from slot 0, so head_ can restart at 0: with capacity 4, head_ 3
  // and size_ 2, slots 3 and 0 become 0 and 1. The copy must come before the swap, as Capacity()
  // reads ring_.
  for (int i = 0; i < size_; ++i) {
    grown[static_cast<std::size_t>(i)] = ring_[static_cast<std::size_t>((head_ + i) % Capacity())];
  }
  ring_.swap(grown);
  head_ = 0;
}

void AudioBacklog::DropOldest(int p_count) {
  const int count = std::min(p_count, size_);
  if (count <= 0) return;
  // A count above 0 means samples wait, so Capacity() is not 0 here and the modulo is defined.
  head_ = (head_ + count) % Capacity();
  size_ -= count;
  dropped_ += count;
}

void AudioBacklog::TakeWindow(AudioData& p_samples) {
  const int count = p_samples.Length();
  if (count <= 0 || !Allocated()) return;
  const int capacity = Capacity();
  // Only the newest Capacity samples can be kept: the rest of the window is dropped at once.
  const int skipped = std::max(0, count - capacity);
  dropped_ += skipped;
  // Makes just the room needed; a result of zero or less drops nothing. With capacity 8, 6 waiting
  // and 5 coming, 3 leave; with 10 coming, 2 are skipped and all 6 leave.
  DropOldest(size_ + (count - skipped) - capacity);
  for (int i = skipped; i < count; ++i) {
    ring_[static_cast<std::size_t>((head_ + size_) % capacity)] =
        static_cast<std::int16_t>(AudioData::Pcm16(p_samples.Item(i)));
    ++size_;
  }
  // The count includes the skipped samples, so the cursor passes them too.
  p_samples.Cursor(p_samples.Offset() + count);
}

void AudioBacklog::Limit(int p_maxSamples) {
  if (p_maxSamples > 0 && size_ > p_maxSamples) DropOldest(size_ - p_maxSamples);
}

int AudioBacklog::FillPayload(std::span<std::uint8_t> p_buffer, int p_paquetSize) const {
  if (p_buffer.size() < 2) return 0;
  const std::size_t bytes = std::min(static_cast<std::size_t>(std::max(p_paquetSize, 0)), p_buffer.size() - 2);
  // An odd byte budget rounds down to whole samples: 5 bytes hold 2.
  const int room = static_cast<int>(bytes / AudioData::SampleSize);
  const int count = std::min(room, size_);
  for (int i = 0; i < count; ++i) {
    const auto sample = static_cast<std::uint16_t>(ring_[static_cast<std::size_t>((head_ + i) % Capacity())]);
    p_buffer[2 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sample & 0xFF);
    p_buffer[3 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sample >> 8);
  }
  const auto written = static_cast<std::uint16_t>(count * AudioData::SampleSize);
  p_buffer[0] = static_cast<std::uint8_t>(written & 0xFF);
  p_buffer[1] = static_cast<std::uint8_t>(written >> 8);
  return 2 + written;
}

void AudioBacklog::Consume(int p_samples) {
  // Unlike DropOldest, this leaves dropped_ alone: consumed samples are not losses.
  const int count = std::min(std::max(p_samples, 0), size_);
  if (count == 0) return;
  head_ = (head_ + count) % Capacity();
  size_ -= count;
}

}  // namespace Haldor::Network::Client
