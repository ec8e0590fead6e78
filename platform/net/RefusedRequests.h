// Endpoints whose connection request was refused, kept apart from the peer records so that a
// flood of refusals never takes a seat from a peer that gets in. Bounded (the oldest refusal
// leaves first) and forgotten after the disconnect time-out, as a shut-down record would be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/net/NetEndPoint.h"

namespace Net {

class RefusedRequests {
 public:
  struct Entry {
    NetEndPoint endpoint;
    std::int64_t connectTime = 0;       // T of the refused attempt
    std::uint8_t connectionNumber = 0;  // N the refusal carried
    std::int64_t refusedAtUs = 0;
    std::size_t dataHash = 0;          // of the refused request's connection data
    std::vector<std::uint8_t> answer;  // the Disconnect sent, repeated for the client's repeats
  };

  explicit RefusedRequests(std::size_t p_capacity) : capacity_(p_capacity == 0 ? 1 : p_capacity) {}

  const Entry* Find(const NetEndPoint& p_endpoint) const;
  // Replaces any entry of the endpoint; the oldest entry makes room when the table is full.
  void Add(const NetEndPoint& p_endpoint, std::int64_t p_connectTime, std::uint8_t p_connectionNumber,
           std::int64_t p_nowUs, const std::vector<std::uint8_t>& p_answer, std::size_t p_dataHash = 0);
  void Remove(const NetEndPoint& p_endpoint);
  // Forgets refusals older than p_maxAgeUs.
  void Expire(std::int64_t p_nowUs, std::int64_t p_maxAgeUs);
  // When Expire next forgets one; INT64_MAX when none is kept.
  std::int64_t NextExpiryUs(std::int64_t p_maxAgeUs) const;
  void Clear();
  void Capacity(std::size_t p_capacity);
  std::size_t Size() const { return index_.size(); }

 private:
  std::size_t capacity_;
  std::list<Entry> order_;  // oldest first; a leaving node is reused for the next refusal
  std::list<Entry> spare_;
  std::unordered_map<NetEndPoint, std::list<Entry>::iterator> index_;
};

}  // namespace Net
