// Test hook: loss, duplication, reordering and latency applied to datagrams in one direction.
// Seeded, so a run can be repeated exactly. Never active unless a LinkSimulation asks for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <vector>

#include "platform/net/NetEndPoint.h"
#include "platform/net/NetSettings.h"

namespace Net {

class LinkSimulator {
 public:
  using DeliverFunction = std::function<void(const NetEndPoint&, const std::uint8_t*, std::size_t)>;

  explicit LinkSimulator(const LinkSimulation& p_settings = {});

  const LinkSimulation& Settings() const { return settings_; }
  void Push(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size, std::int64_t p_nowUs);
  // Hands over, in order, every datagram due at p_nowUs.
  void DeliverDue(std::int64_t p_nowUs, const DeliverFunction& p_deliver);
  std::optional<std::int64_t> NextDueUs() const;
  bool Empty() const { return queue_.empty(); }
  std::uint64_t Dropped() const { return dropped_; }

 private:
  struct Item {
    std::int64_t dueUs;
    std::uint64_t order;
    NetEndPoint to;
    std::vector<std::uint8_t> data;
  };
  struct Later {
    bool operator()(const Item& p_a, const Item& p_b) const {
      return p_a.dueUs != p_b.dueUs ? p_a.dueUs > p_b.dueUs : p_a.order > p_b.order;
    }
  };
  bool Roll(int p_percent);
  std::int64_t LatencyUs();

  LinkSimulation settings_;
  std::mt19937 random_;
  std::priority_queue<Item, std::vector<Item>, Later> queue_;
  std::uint64_t order_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace Net
