// Bounds-checked little-endian reader over a received message (a view, or owning its bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Net {

// Thrown by the reader's Get* methods when fewer bytes are left than the value needs.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NetDataReader {
 public:
  NetDataReader() = default;
  NetDataReader(const std::uint8_t* p_data, std::size_t p_size) { SetSource(p_data, p_size); }
  // A copy of an owning reader owns its own copy of the bytes.
  NetDataReader(const NetDataReader& p_other) { *this = p_other; }
  NetDataReader& operator=(const NetDataReader& p_other);
  NetDataReader(NetDataReader&&) noexcept = default;  // a moved vector keeps its buffer
  NetDataReader& operator=(NetDataReader&&) noexcept = default;
  ~NetDataReader() = default;

  // A view over bytes the caller keeps alive; the position goes back to 0.
  void SetSource(const std::uint8_t* p_data, std::size_t p_size);
  // Takes ownership of the bytes; the position goes back to 0.
  void SetSource(std::vector<std::uint8_t> p_owned);
  void Clear();

  const std::uint8_t* RawData() const { return data_; }
  std::size_t RawDataSize() const { return size_; }
  std::size_t Position() const { return position_; }
  std::size_t AvailableBytes() const { return size_ - position_; }
  bool EndOfData() const { return position_ >= size_; }
  // Both clamp to the end of the data.
  void SetPosition(std::size_t p_position) { position_ = p_position < size_ ? p_position : size_; }
  void SkipBytes(std::size_t p_count) { SetPosition(p_count < AvailableBytes() ? position_ + p_count : size_); }

  std::uint8_t GetByte();
  std::int8_t GetSByte() { return static_cast<std::int8_t>(GetByte()); }
  bool GetBool() { return GetByte() != 0; }
  std::int16_t GetShort() { return static_cast<std::int16_t>(GetLittleEndian(2)); }
  std::uint16_t GetUShort() { return static_cast<std::uint16_t>(GetLittleEndian(2)); }
  std::int32_t GetInt() { return static_cast<std::int32_t>(GetLittleEndian(4)); }
  std::uint32_t GetUInt() { return static_cast<std::uint32_t>(GetLittleEndian(4)); }
  std::int64_t GetLong() { return static_cast<std::int64_t>(GetLittleEndian(8)); }
  std::uint64_t GetULong() { return GetLittleEndian(8); }
  float GetFloat();
  double GetDouble();
  // i32 byte count then UTF-8; a count <= 0 reads as "" (4 bytes consumed); a count larger than
  // what is left throws ReadError without allocating.
  std::string GetString();
  // Bounded form: a count above 2 * p_maxChars, or a text of more than p_maxChars characters
  // (UTF-16 units), reads as "" and consumes only the 4 prefix bytes.
  std::string GetString(int p_maxChars);
  // i32 count then that many raw bytes.
  std::vector<std::uint8_t> GetBytesWithLength();
  // Everything from the position to the end.
  std::vector<std::uint8_t> GetRemainingBytes();
  // Copies p_count bytes out (throws when fewer are left).
  void GetBytes(std::uint8_t* p_destination, std::size_t p_count);

  // Non-throwing forms: false (and the position unchanged) when the value is not there.
  bool TryGetByte(std::uint8_t& p_value) { return TryGet(p_value, &NetDataReader::GetByte); }
  bool TryGetSByte(std::int8_t& p_value) { return TryGet(p_value, &NetDataReader::GetSByte); }
  bool TryGetBool(bool& p_value) { return TryGet(p_value, &NetDataReader::GetBool); }
  bool TryGetShort(std::int16_t& p_value) { return TryGet(p_value, &NetDataReader::GetShort); }
  bool TryGetUShort(std::uint16_t& p_value) { return TryGet(p_value, &NetDataReader::GetUShort); }
  bool TryGetInt(std::int32_t& p_value) { return TryGet(p_value, &NetDataReader::GetInt); }
  bool TryGetUInt(std::uint32_t& p_value) { return TryGet(p_value, &NetDataReader::GetUInt); }
  bool TryGetLong(std::int64_t& p_value) { return TryGet(p_value, &NetDataReader::GetLong); }
  bool TryGetULong(std::uint64_t& p_value) { return TryGet(p_value, &NetDataReader::GetULong); }
  bool TryGetFloat(float& p_value) { return TryGet(p_value, &NetDataReader::GetFloat); }
  bool TryGetDouble(double& p_value) { return TryGet(p_value, &NetDataReader::GetDouble); }
  bool TryGetString(std::string& p_value);

 private:
  std::uint64_t GetLittleEndian(std::size_t p_bytes);
  void Require(std::size_t p_bytes) const;

  // Every primitive getter reads exactly sizeof(T) bytes, so a length check is enough.
  template <typename T>
  bool TryGet(T& p_value, T (NetDataReader::*p_getter)()) {
    if (AvailableBytes() < sizeof(T)) return false;
    p_value = (this->*p_getter)();
    return true;
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  std::vector<std::uint8_t> owned_;
};

}  // namespace Net
