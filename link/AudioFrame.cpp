/*
 * Packs microphone samples into length-prefixed frames and unpacks them again. Both writers
 * serialize the samples first, leaving a gap in front, and fill in the byte count once the real
 * length is known. FillPayload leaves the samples in the window so that a refused send can be
 * repeated, while Write consumes them as it appends. Read is the inverse and checks the count
 * before it touches the output.
 */
#include "link/AudioFrame.h"

#include <algorithm>

#include "link/NetworkMessageType.h"

namespace Haldor::Network::Client {
namespace {

void PutCount(std::uint8_t* p_at, int p_bytes) {
  const auto count = static_cast<std::uint16_t>(p_bytes);
  p_at[0] = static_cast<std::uint8_t>(count & 0xFF);
  p_at[1] = static_cast<std::uint8_t>(count >> 8);
}

}  // namespace

int AudioFrame::FillPayload(std::span<std::uint8_t> p_buffer, AudioData& p_samples, int p_paquetSize) {
  if (p_buffer.size() < 2) return 0;
  int written = 0;
  p_samples.Serialize(p_buffer, written, p_paquetSize, 2, false);
  // written is measured from the start of the buffer, so the two bytes of the count itself are
  // taken off.
  PutCount(p_buffer.data(), written - 2);
  return written;
}

int AudioFrame::Write(Net::NetDataWriter& p_writer, AudioData& p_samples, int p_paquetSize) {
  // Sizes the frame before appending, because the space is reserved in the writer up front. With
  // 3000 samples waiting and a limit of 4096 bytes, 2048 samples go out in 3 + 4096 = 4099 bytes.
  const int samples = std::min(p_samples.Length(), p_paquetSize / AudioData::SampleSize);
  if (samples <= 0) return 0;
  const auto bytes = static_cast<std::size_t>(samples) * AudioData::SampleSize;
  std::uint8_t* frame = p_writer.Append(3 + bytes);
  frame[0] = TypeByte(NetworkMessageType::AUDIO_DATA);
  int written = 0;
  p_samples.Serialize(std::span<std::uint8_t>(frame, 3 + bytes), written, p_paquetSize, 3, true);
  PutCount(frame + 1, written - 3);
  return (written - 3) / AudioData::SampleSize;
}

bool AudioFrame::Read(Net::NetDataReader& p_reader, std::vector<std::int16_t>& p_out, int p_paquetSize) {
  std::int16_t count = 0;
  const std::size_t start = p_reader.Position();
  if (!p_reader.TryGetShort(count)) return false;
  // The count is signed, so a negative one fails the first test. AvailableBytes is asked after the
  // count was read and therefore covers the samples alone.
  if (count < 2 || count > p_paquetSize || count % 2 != 0 ||
      static_cast<std::size_t>(count) > p_reader.AvailableBytes()) {
    p_reader.SetPosition(start);
    return false;
  }
  // The length is already verified, so the reads below cannot run past the data, and a rejected
  // frame leaves p_out untouched.
  p_out.resize(static_cast<std::size_t>(count) / 2);
  for (auto& sample : p_out) sample = p_reader.GetShort();
  return true;
}

}  // namespace Haldor::Network::Client
