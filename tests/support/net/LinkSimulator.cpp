// The link simulator.
#include "tests/support/net/LinkSimulator.h"

#include <algorithm>

namespace Net {

LinkSimulator::LinkSimulator(const LinkSimulation& p_settings) : settings_(p_settings), random_(p_settings.Seed) {}

bool LinkSimulator::Roll(int p_percent) {
  // Returns before drawing, so a setting left at zero does not shift the random sequence that the
  // seed gives to the others.
  if (p_percent <= 0) return false;
  return static_cast<int>(random_() % 100) < p_percent;
}

std::int64_t LinkSimulator::LatencyUs() {
  const int low = std::max(settings_.MinLatencyMs, 0);
  const int high = std::max(settings_.MaxLatencyMs, low);
  // The added 1 makes the upper bound reachable: 10 to 20 ms gives a span of 10001 and results
  // from 10000 to 20000 us. A maximum below the minimum was raised to it above, leaving a span of
  // 1.
  const auto span = static_cast<std::uint32_t>(high - low) * 1000u + 1u;
  return static_cast<std::int64_t>(low) * 1000 + static_cast<std::int64_t>(random_() % span);
}

void LinkSimulator::Push(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size,
                         std::int64_t p_nowUs) {
  if (Roll(settings_.LossPercent)) {
    ++dropped_;
    return;
  }
  const int copies = Roll(settings_.DuplicatePercent) ? 2 : 1;
  for (int i = 0; i < copies; ++i) {
    std::int64_t due = p_nowUs + LatencyUs();
    // Held back long enough for later datagrams to overtake it.
    if (Roll(settings_.ReorderPercent)) due += 2000 + static_cast<std::int64_t>(random_() % 20000);
    // The rising order number breaks ties, so datagrams due at the same microsecond leave in the
    // order they were pushed.
    queue_.push(Item{due, order_++, p_to, std::vector<std::uint8_t>(p_data, p_data + p_size)});
  }
}

void LinkSimulator::DeliverDue(std::int64_t p_nowUs, const DeliverFunction& p_deliver) {
  while (!queue_.empty() && queue_.top().dueUs <= p_nowUs) {
    // Copied and popped before the call, so the callback may push into the queue without
    // disturbing the item being delivered.
    Item item = queue_.top();
    queue_.pop();
    p_deliver(item.to, item.data.data(), item.data.size());
  }
}

std::optional<std::int64_t> LinkSimulator::NextDueUs() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.top().dueUs;
}

}  // namespace Net
