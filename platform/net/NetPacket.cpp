// The packet pool.
#include "platform/net/NetPacket.h"

#include "platform/net/NetConstants.h"

namespace Net {

// Hands out packet buffers from a free list and takes them back, so a buffer's storage outlives
// the message it carried. Get takes the buffer returned last and allocates only when the list is
// empty. The pool has no lock, so calls on it must not overlap.
PacketPtr PacketPool::Get(std::size_t p_size, bool p_zeroed) {
  PacketPtr packet;
  if (!free_.empty()) {
    packet = std::move(free_.back());
    free_.pop_back();
  } else {
    packet = std::make_unique<Packet>();
    ++made_;
  }
  const std::size_t capacity = p_size < static_cast<std::size_t>(Protocol::kMaxDatagram)
                                   ? static_cast<std::size_t>(Protocol::kMaxDatagram)
                                   : p_size;
  // Buffers only grow, so after a recycled one the size field, not bytes.size(), gives the length.
  if (packet->bytes.size() < capacity) packet->bytes.resize(capacity);
  if (p_zeroed) std::memset(packet->bytes.data(), 0, p_size);
  packet->size = p_size;
  return packet;
}

void PacketPool::Reserve(std::size_t p_count) {
  for (std::size_t i = 0; i < p_count && free_.size() < kMaxFree; ++i) {
    auto packet = std::make_unique<Packet>();
    packet->bytes.resize(static_cast<std::size_t>(Protocol::kMaxDatagram));
    free_.push_back(std::move(packet));
    ++made_;
  }
}

void PacketPool::Recycle(PacketPtr p_packet) {
  // A packet not kept is freed on return.
  if (p_packet && free_.size() < kMaxFree &&
      p_packet->bytes.size() <= static_cast<std::size_t>(Protocol::kMaxDatagram)) {
    free_.push_back(std::move(p_packet));
  }
}

}  // namespace Net
