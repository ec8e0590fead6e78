// Packet buffers (pooled, so steady traffic allocates nothing) and little-endian field access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Net {

// Holds packet bytes in buffers that a pool hands out and takes back, and reads and writes
// integers in them in little-endian order. The buffer may be larger than the packet, so size, not
// bytes.size(), gives the packet's length. The pool has no lock of its own, so its callers must
// serialize access.
struct Packet {
  std::vector<std::uint8_t> bytes;  // size() >= size
  std::size_t size = 0;
  std::uint8_t* Data() { return bytes.data(); }
  const std::uint8_t* Data() const { return bytes.data(); }
};
using PacketPtr = std::unique_ptr<Packet>;

class PacketPool {
 public:
  PacketPool() { free_.reserve(kMaxFree); }  // recycling never grows the list
  // A packet of exactly p_size bytes; zero-filled unless the caller overwrites them all.
  PacketPtr Get(std::size_t p_size, bool p_zeroed = true);
  void Recycle(PacketPtr p_packet);
  // Adds p_count packets to the free ones (as far as the pool keeps them), so that a sender can
  // have that many more in flight before Get allocates.
  void Reserve(std::size_t p_count);
  // Packets this pool has allocated so far.
  std::size_t Made() const { return made_; }

 private:
  static constexpr std::size_t kMaxFree = 1024;
  std::vector<PacketPtr> free_;
  std::size_t made_ = 0;
};

namespace Wire {

inline std::uint16_t ReadU16(const std::uint8_t* p_at) { return static_cast<std::uint16_t>(p_at[0] | (p_at[1] << 8)); }
inline std::int32_t ReadI32(const std::uint8_t* p_at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(p_at[i]) << (8 * i);
  return static_cast<std::int32_t>(value);
}
inline std::int64_t ReadI64(const std::uint8_t* p_at) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(p_at[i]) << (8 * i);
  return static_cast<std::int64_t>(value);
}
inline void WriteU16(std::uint8_t* p_at, std::uint16_t p_value) {
  p_at[0] = static_cast<std::uint8_t>(p_value);
  p_at[1] = static_cast<std::uint8_t>(p_value >> 8);
}
inline void WriteI32(std::uint8_t* p_at, std::int32_t p_value) {
  const auto value = static_cast<std::uint32_t>(p_value);
  for (int i = 0; i < 4; ++i) p_at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void WriteI64(std::uint8_t* p_at, std::int64_t p_value) {
  const auto value = static_cast<std::uint64_t>(p_value);
  for (int i = 0; i < 8; ++i) p_at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace Wire
}  // namespace Net
