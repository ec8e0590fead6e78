// Reassembly of fragmented messages for one peer record, bounded in count, bytes and age so that
// a peer cannot make us hold memory without limit. A stream of fragmented messages reuses the
// storage of the ones before: no allocation per message once it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
  // When Expire next has an assembly to drop; INT64_MAX when none is in progress.
  std::int64_t NextExpiryUs() const;
  void Clear();
  std::size_t Count() const { return live_; }
  std::size_t StoredBytes() const { return storedBytes_; }

 private:
  // A slot: a message in progress, or (not live) storage kept for the next one.
  struct Assembly {
    bool live = false;
    std::uint16_t id = 0;
    std::size_t total = 0;                         // parts of the message; the vectors may hold more
    std::vector<std::vector<std::uint8_t>> parts;  // only the first `total` are this message's
    std::vector<std::uint8_t> received;
    int receivedCount = 0;
    std::size_t bytes = 0;
    std::int64_t lastPartUs = 0;
  };
  Assembly* Find(std::uint16_t p_id);
  Assembly& Open(std::uint16_t p_id, std::size_t p_total);
  void Forget(Assembly& p_assembly);

  FragmentLimits limits_;
  std::vector<Assembly> slots_;
  std::size_t live_ = 0;
  std::size_t storedBytes_ = 0;
};

}  // namespace Net
