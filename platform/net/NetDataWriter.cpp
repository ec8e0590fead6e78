// Growing little-endian byte writer.
#include "platform/net/NetDataWriter.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace Net {

// Builds a message in a vector whose size is the capacity, while length_ marks how much is in use.
// Writes go through Append, which grows the buffer, advances length_ and returns the place to
// fill. Multi-byte numbers are laid out lowest byte first, and strings and counted arrays share
// one path that puts an i32 count in front.
NetDataWriter::NetDataWriter(std::size_t p_initialCapacity) : buffer_(p_initialCapacity) {}

void NetDataWriter::EnsureCapacity(std::size_t p_bytes) {
  if (p_bytes <= buffer_.size()) return;
  // An empty buffer starts at 64, since doubling zero would never end. From 64, a need of 200
  // gives 256.
  std::size_t capacity = buffer_.empty() ? 64 : buffer_.size();
  while (capacity < p_bytes) capacity *= 2;
  buffer_.resize(capacity);
}

std::uint8_t* NetDataWriter::Append(std::size_t p_count) {
  EnsureCapacity(length_ + p_count);
  // Taken after the growth, because resize may move the buffer. For the same reason a returned
  // pointer holds only until the next growth.
  std::uint8_t* where = buffer_.data() + length_;
  length_ += p_count;
  return where;
}

void NetDataWriter::Put(std::uint8_t p_value) { *Append(1) = p_value; }

void NetDataWriter::PutLittleEndian(std::uint64_t p_value, std::size_t p_bytes) {
  std::uint8_t* out = Append(p_bytes);
  for (std::size_t i = 0; i < p_bytes; ++i) out[i] = static_cast<std::uint8_t>(p_value >> (8 * i));
}

void NetDataWriter::Put(float p_value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &p_value, sizeof bits);
  PutLittleEndian(bits, 4);
}

void NetDataWriter::Put(double p_value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &p_value, sizeof bits);
  PutLittleEndian(bits, 8);
}

void NetDataWriter::Put(std::string_view p_utf8) {
  PutBytesWithLength(reinterpret_cast<const std::uint8_t*>(p_utf8.data()), p_utf8.size());
}

void NetDataWriter::PutBytes(const std::uint8_t* p_data, std::size_t p_count) {
  // Returning early keeps a null pointer with a zero count away from memcpy.
  if (p_count == 0) return;
  std::memcpy(Append(p_count), p_data, p_count);
}

void NetDataWriter::PutBytesWithLength(const std::uint8_t* p_data, std::size_t p_count) {
  // Checked before the prefix is written, so a throw leaves the content as it was.
  if (p_count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("NetDataWriter: more bytes than an i32 count can describe");
  }
  Put(static_cast<std::int32_t>(p_count));
  PutBytes(p_data, p_count);
}

}  // namespace Net
