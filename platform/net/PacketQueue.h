// The packets a channel holds before they go out, oldest first: a ring that grows by doubling and
// keeps its storage, so that a steady stream of sends allocates nothing (a deque takes and frees
// a block every few dozen packets).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/net/NetPacket.h"

namespace Net {

class PacketQueue {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  PacketPtr& front() { return ring_[head_]; }

  void push_back(PacketPtr p_packet) {
    if (count_ == ring_.size()) Grow();
    ring_[(head_ + count_) % ring_.size()] = std::move(p_packet);
    ++count_;
  }
  void pop_front() {
    ring_[head_].reset();
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
  // Every held packet back to the pool; the queue is empty after.
  void RecycleAll(PacketPool& p_pool) {
    while (!empty()) {
      p_pool.Recycle(std::move(front()));
      pop_front();
    }
  }

 private:
  void Grow() {
    std::vector<PacketPtr> larger(ring_.empty() ? 16 : ring_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) larger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
    ring_ = std::move(larger);
    head_ = 0;
  }

  std::vector<PacketPtr> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace Net
