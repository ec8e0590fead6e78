// Reassembly of fragmented messages for one peer record, bounded in count, bytes and age so that
// a peer cannot make us hold memory without limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Net {

struct FragmentLimits {
  std::size_t maxMessageBytes = 1u << 20;
  int maxAssemblies = 160;
  std::size_t maxStoredBytes = 4u << 20;
  std::int64_t timeoutUs = 10'000'000;
};

class FragmentAssembler {
 public:
  enum class Result { Stored, Complete, Discarded, Refused };

  explicit FragmentAssembler(FragmentLimits p_limits = {}) : limits_(p_limits) {}

  // p_packet is a whole fragmented Channeled packet (at least 10 bytes). On Complete, p_message
  // holds the reassembled bytes. Refused means a limit was hit (p_why says which).
  Result Add(const std::uint8_t* p_packet, std::size_t p_size, std::int64_t p_nowUs,
             std::vector<std::uint8_t>& p_message, std::string& p_why);
  // Drops assemblies that got no part for longer than the time-out.
  void Expire(std::int64_t p_nowUs);
  void Clear();
  std::size_t Count() const { return assemblies_.size(); }
  std::size_t StoredBytes() const { return storedBytes_; }

 private:
  struct Assembly {
    std::vector<std::vector<std::uint8_t>> parts;
    std::vector<bool> received;
    int receivedCount = 0;
    std::size_t bytes = 0;
    std::int64_t lastPartUs = 0;
  };
  void Forget(std::unordered_map<std::uint16_t, Assembly>::iterator p_it);

  FragmentLimits limits_;
  std::unordered_map<std::uint16_t, Assembly> assemblies_;
  std::size_t storedBytes_ = 0;
};

}  // namespace Net
