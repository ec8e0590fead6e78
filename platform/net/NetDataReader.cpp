// Bounds-checked little-endian reader.
#include "platform/net/NetDataReader.h"

#include <cstring>

namespace Net {

// Decodes little-endian values from a byte range while one position moves forward through it.
// data_ points either at the caller's bytes or into owned_, and the getters work the same on both.
// Lengths are checked before data_ is touched and a failed read leaves the position unchanged, so
// a caller may catch ReadError and go on. position_ must not exceed size_, because AvailableBytes
// subtracts them unsigned.
void NetDataReader::SetSource(const std::uint8_t* p_data, std::size_t p_size) {
  owned_.clear();
  data_ = p_data;
  // A null source becomes an empty one, so a read throws instead of dereferencing null.
  size_ = p_data == nullptr ? 0 : p_size;
  position_ = 0;
}

void NetDataReader::SetSource(std::vector<std::uint8_t> p_owned) {
  owned_ = std::move(p_owned);
  data_ = owned_.data();
  size_ = owned_.size();
  position_ = 0;
}

NetDataReader& NetDataReader::operator=(const NetDataReader& p_other) {
  if (this == &p_other) return *this;
  // A reader owns its bytes only when data_ points at its own vector.
  const bool owning = !p_other.owned_.empty() && p_other.data_ == p_other.owned_.data();
  owned_ = owning ? p_other.owned_ : std::vector<std::uint8_t>{};
  // Copying the pointer of an owning reader would leave this one looking into the other's buffer.
  data_ = owning ? owned_.data() : p_other.data_;
  size_ = p_other.size_;
  position_ = p_other.position_;
  return *this;
}

void NetDataReader::Clear() {
  owned_.clear();
  data_ = nullptr;
  size_ = 0;
  position_ = 0;
}

void NetDataReader::Require(std::size_t p_bytes) const {
  if (AvailableBytes() < p_bytes) {
    throw ReadError("NetDataReader: " + std::to_string(p_bytes) + " bytes needed, " + std::to_string(AvailableBytes()) +
                    " left");
  }
}

std::uint8_t NetDataReader::GetByte() {
  Require(1);
  return data_[position_++];
}

std::uint64_t NetDataReader::GetLittleEndian(std::size_t p_bytes) {
  Require(p_bytes);
  std::uint64_t value = 0;
  // The first byte is the lowest: 34 12 gives 0x34 | 0x12 << 8 = 0x1234. p_bytes may be 8 at most,
  // or the shift would exceed the 64-bit value.
  for (std::size_t i = 0; i < p_bytes; ++i) value |= static_cast<std::uint64_t>(data_[position_ + i]) << (8 * i);
  position_ += p_bytes;
  return value;
}

float NetDataReader::GetFloat() {
  const auto bits = static_cast<std::uint32_t>(GetLittleEndian(4));
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double NetDataReader::GetDouble() {
  const std::uint64_t bits = GetLittleEndian(8);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void NetDataReader::GetBytes(std::uint8_t* p_destination, std::size_t p_count) {
  Require(p_count);
  // memcpy must not get a null pointer even for zero bytes, and an empty reader may hold one.
  if (p_count > 0) std::memcpy(p_destination, data_ + position_, p_count);
  position_ += p_count;
}

std::string NetDataReader::GetString() {
  const std::int32_t count = GetInt();
  if (count <= 0) return {};
  const auto bytes = static_cast<std::size_t>(count);
  if (bytes > AvailableBytes()) {
    position_ -= 4;  // leave the reader where it was
    // Certain to throw, since both sides grew by the prefix: a count of 10 with 3 bytes left asks
    // for 14 and finds 7.
    Require(bytes + 4);
  }
  std::string text(reinterpret_cast<const char*>(data_ + position_), bytes);
  position_ += bytes;
  return text;
}

namespace {
// Number of UTF-16 code units the UTF-8 text decodes to (a 4-byte sequence is a surrogate pair).
std::size_t Utf16Length(const std::uint8_t* p_text, std::size_t p_bytes) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < p_bytes; ++i) {
    const std::uint8_t byte = p_text[i];
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}
}  // namespace

std::string NetDataReader::GetString(int p_maxChars) {
  const std::int32_t count = GetInt();
  if (count <= 0) return {};
  const auto bytes = static_cast<std::size_t>(count);
  const std::size_t maxChars = p_maxChars < 0 ? 0 : static_cast<std::size_t>(p_maxChars);
  // Tested before the available length, so an oversized count gives "" rather than an exception.
  // With p_maxChars 5, four 3-byte characters (12 bytes) are refused here although they are only 4
  // units.
  if (bytes > 2 * maxChars) return {};
  if (bytes > AvailableBytes()) {
    position_ -= 4;
    Require(bytes + 4);
  }
  if (Utf16Length(data_ + position_, bytes) > maxChars) return {};
  std::string text(reinterpret_cast<const char*>(data_ + position_), bytes);
  position_ += bytes;
  return text;
}

std::vector<std::uint8_t> NetDataReader::GetBytesWithLength() {
  const std::int32_t count = GetInt();
  if (count <= 0) return {};
  const auto bytes = static_cast<std::size_t>(count);
  // Checked before the vector is built, so a false count cannot cause a huge allocation.
  if (bytes > AvailableBytes()) {
    position_ -= 4;
    Require(bytes + 4);
  }
  std::vector<std::uint8_t> out(data_ + position_, data_ + position_ + bytes);
  position_ += bytes;
  return out;
}

std::vector<std::uint8_t> NetDataReader::GetRemainingBytes() {
  std::vector<std::uint8_t> out(data_ + position_, data_ + size_);
  position_ = size_;
  return out;
}

bool NetDataReader::TryGetString(std::string& p_value) {
  if (AvailableBytes() < 4) return false;
  const std::size_t start = position_;
  const std::int32_t count = GetInt();
  // Only a look ahead: GetString reads the count again. With the position restored, the 4 bytes
  // checked above are still there and the subtraction below cannot wrap.
  position_ = start;
  if (count > 0 && static_cast<std::size_t>(count) > AvailableBytes() - 4) return false;
  p_value = GetString();
  return true;
}

}  // namespace Net
