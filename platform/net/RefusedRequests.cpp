// The refused-request table.
#include "platform/net/RefusedRequests.h"

#include <limits>

namespace Net {

const RefusedRequests::Entry* RefusedRequests::Find(const NetEndPoint& p_endpoint) const {
  auto found = index_.find(p_endpoint);
  return found == index_.end() ? nullptr : &*found->second;
}

void RefusedRequests::Add(const NetEndPoint& p_endpoint, std::int64_t p_connectTime, std::uint8_t p_connectionNumber,
                          std::int64_t p_nowUs, const std::vector<std::uint8_t>& p_answer, std::size_t p_dataHash) {
  // Removing first keeps one node per endpoint and moves a renewed refusal to the back, so order_
  // stays oldest first as long as p_nowUs never goes backwards.
  Remove(p_endpoint);
  while (index_.size() >= capacity_) {
    // The index entry goes first, because its key is read from the front node, which the splice
    // then takes out of order_.
    index_.erase(order_.front().endpoint);
    spare_.splice(spare_.end(), order_, order_.begin());
  }
  if (spare_.empty()) spare_.emplace_back();
  order_.splice(order_.end(), spare_, spare_.begin());
  Entry& entry = order_.back();
  entry.endpoint = p_endpoint;
  entry.connectTime = p_connectTime;
  entry.connectionNumber = p_connectionNumber;
  entry.refusedAtUs = p_nowUs;
  entry.dataHash = p_dataHash;
  entry.answer.assign(p_answer.begin(), p_answer.end());
  index_[p_endpoint] = std::prev(order_.end());
}

void RefusedRequests::Remove(const NetEndPoint& p_endpoint) {
  auto found = index_.find(p_endpoint);
  if (found == index_.end()) return;
  spare_.splice(spare_.end(), order_, found->second);
  index_.erase(found);
}

void RefusedRequests::Expire(std::int64_t p_nowUs, std::int64_t p_maxAgeUs) {
  while (!order_.empty() && p_nowUs - order_.front().refusedAtUs > p_maxAgeUs) {
    index_.erase(order_.front().endpoint);
    spare_.splice(spare_.end(), order_, order_.begin());
  }
}

std::int64_t RefusedRequests::NextExpiryUs(std::int64_t p_maxAgeUs) const {
  // Expire keeps an entry whose age equals the limit, hence the extra 1: refused at 1000 with a
  // limit of 500, it stays at 1500 and goes at 1501.
  return order_.empty() ? std::numeric_limits<std::int64_t>::max() : order_.front().refusedAtUs + p_maxAgeUs + 1;
}

void RefusedRequests::Clear() {
  index_.clear();
  spare_.splice(spare_.end(), order_);
}

void RefusedRequests::Capacity(std::size_t p_capacity) {
  // At least one seat: with 0, the eviction loop in Add would go on to read the front of an empty
  // order_.
  capacity_ = p_capacity == 0 ? 1 : p_capacity;
  while (index_.size() > capacity_) {
    index_.erase(order_.front().endpoint);
    spare_.splice(spare_.end(), order_, order_.begin());
  }
}

}  // namespace Net
