// Growing little-endian byte writer for application payloads and the protocol's own fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Net {

class NetDataWriter {
 public:
  explicit NetDataWriter(std::size_t p_initialCapacity = 64);

  // Length back to 0; the capacity stays, so a reused writer allocates nothing.
  void Reset() { length_ = 0; }

  void Put(std::uint8_t p_value);
  void Put(std::int8_t p_value) { Put(static_cast<std::uint8_t>(p_value)); }
  void Put(bool p_value) { Put(static_cast<std::uint8_t>(p_value ? 1 : 0)); }
  void Put(std::int16_t p_value) { PutLittleEndian(static_cast<std::uint16_t>(p_value), 2); }
  void Put(std::uint16_t p_value) { PutLittleEndian(p_value, 2); }
  void Put(std::int32_t p_value) { PutLittleEndian(static_cast<std::uint32_t>(p_value), 4); }
  void Put(std::uint32_t p_value) { PutLittleEndian(p_value, 4); }
  void Put(std::int64_t p_value) { PutLittleEndian(static_cast<std::uint64_t>(p_value), 8); }
  void Put(std::uint64_t p_value) { PutLittleEndian(p_value, 8); }
  void Put(float p_value);
  void Put(double p_value);
  // i32 LE byte count, then the UTF-8 bytes ("" -> 00 00 00 00).
  void Put(std::string_view p_utf8);
  void Put(const char* p_utf8) { Put(std::string_view(p_utf8 == nullptr ? "" : p_utf8)); }
  // A plain char would silently widen to a 4-byte int; write bytes as std::uint8_t instead.
  void Put(char) = delete;

  // Raw bytes, no prefix.
  void PutBytes(const std::uint8_t* p_data, std::size_t p_count);
  // i32 LE count, then the bytes.
  void PutBytesWithLength(const std::uint8_t* p_data, std::size_t p_count);

  // Grows the content by p_count bytes and returns where to write them in place.
  std::uint8_t* Append(std::size_t p_count);
  void EnsureCapacity(std::size_t p_bytes);

  const std::uint8_t* Data() const { return buffer_.data(); }
  std::uint8_t* Data() { return buffer_.data(); }
  std::size_t Length() const { return length_; }
  std::size_t Capacity() const { return buffer_.size(); }

 private:
  void PutLittleEndian(std::uint64_t p_value, std::size_t p_bytes);

  std::vector<std::uint8_t> buffer_;  // size() is the capacity; length_ bytes are in use
  std::size_t length_ = 0;
};

}  // namespace Net
