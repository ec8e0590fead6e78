// Test-only: loss, duplication, reordering and latency applied to datagrams in one direction,
// in memory or as a manager's datagram hook on real sockets. Seeded, so a run can be repeated
// exactly. This library is linked by tests and benchmarks only, never by the app.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <vector>

#include "platform/net/DatagramHook.h"
#include "platform/net/NetEndPoint.h"

namespace Net {

// What a link does to datagrams in one direction. Off unless a field is set.
struct LinkSimulation {
  int LossPercent = 0;
  int DuplicatePercent = 0;
  int ReorderPercent = 0;  // a reordered datagram is held back behind later ones
  int MinLatencyMs = 0;
  int MaxLatencyMs = 0;
  std::uint32_t Seed = 1;

  bool Active() const {
    return LossPercent > 0 || DuplicatePercent > 0 || ReorderPercent > 0 || MinLatencyMs > 0 || MaxLatencyMs > 0;
  }
};

class LinkSimulator final : public IDatagramHook {
 public:
  explicit LinkSimulator(const LinkSimulation& p_settings = {});

  const LinkSimulation& Settings() const { return settings_; }
  void Push(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size, std::int64_t p_nowUs) override;
  void DeliverDue(std::int64_t p_nowUs, const DeliverFunction& p_deliver) override;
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
