// Fragment reassembly.
#include "platform/net/FragmentAssembler.h"

#include <cstring>

#include "platform/net/NetConstants.h"
#include "platform/net/NetPacket.h"

namespace Net {

namespace {
constexpr std::size_t kChunkOffset = Protocol::kChanneledHeaderSize + Protocol::kFragmentHeaderSize;
// Every sender cuts parts of at least this many bytes (its MTU is never below 508).
constexpr std::size_t kSmallestChunk = static_cast<std::size_t>(Protocol::kMtuTable[0]) - kChunkOffset;
}  // namespace

FragmentAssembler::Result FragmentAssembler::Add(const std::uint8_t* p_packet, std::size_t p_size,
                                                 std::int64_t p_nowUs, std::vector<std::uint8_t>& p_message,
                                                 std::string& p_why) {
  if (p_size < kChunkOffset) return Result::Discarded;
  const std::uint16_t id = Wire::ReadU16(p_packet + 4);
  const std::size_t part = Wire::ReadU16(p_packet + 6);
  const std::size_t total = Wire::ReadU16(p_packet + 8);
  const std::size_t chunk = p_size - kChunkOffset;

  auto it = assemblies_.find(id);
  if (it == assemblies_.end()) {
    if (total == 0 || part >= total) return Result::Discarded;
    if ((total - 1) * kSmallestChunk >= limits_.maxMessageBytes) {
      p_why = "a fragmented message of " + std::to_string(total) + " parts exceeds the size limit";
      return Result::Refused;
    }
    if (static_cast<int>(assemblies_.size()) >= limits_.maxAssemblies) {
      p_why = "too many fragmented messages in progress";
      return Result::Refused;
    }
    Assembly fresh;
    fresh.parts.resize(total);
    fresh.received.resize(total, false);
    it = assemblies_.emplace(id, std::move(fresh)).first;
  }
  Assembly& assembly = it->second;
  if (part >= assembly.parts.size() || assembly.received[part]) return Result::Discarded;
  if (assembly.bytes + chunk > limits_.maxMessageBytes || storedBytes_ + chunk > limits_.maxStoredBytes) {
    p_why = "fragmented messages exceed the memory limit";
    Forget(it);
    return Result::Refused;
  }
  assembly.parts[part].assign(p_packet + kChunkOffset, p_packet + p_size);
  assembly.received[part] = true;
  ++assembly.receivedCount;
  assembly.bytes += chunk;
  storedBytes_ += chunk;
  assembly.lastPartUs = p_nowUs;
  if (assembly.receivedCount < static_cast<int>(assembly.parts.size())) return Result::Stored;

  // Every part but the last must have the size of part 0, the last no more: the sender cuts
  // equal chunks. Anything else is a forged message, and placing it would overlap.
  const std::size_t stride = assembly.parts[0].size();
  const std::size_t last = assembly.parts.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    if (assembly.parts[i].size() != stride) {
      Forget(it);
      return Result::Discarded;
    }
  }
  if (assembly.parts[last].size() > stride && last > 0) {
    Forget(it);
    return Result::Discarded;
  }
  p_message.resize(assembly.bytes);
  std::size_t offset = 0;
  for (const auto& chunkBytes : assembly.parts) {
    if (!chunkBytes.empty()) std::memcpy(p_message.data() + offset, chunkBytes.data(), chunkBytes.size());
    offset += chunkBytes.size();
  }
  Forget(it);
  return Result::Complete;
}

void FragmentAssembler::Forget(std::unordered_map<std::uint16_t, Assembly>::iterator p_it) {
  storedBytes_ -= p_it->second.bytes;
  assemblies_.erase(p_it);
}

void FragmentAssembler::Expire(std::int64_t p_nowUs) {
  for (auto it = assemblies_.begin(); it != assemblies_.end();) {
    auto next = std::next(it);
    if (p_nowUs - it->second.lastPartUs > limits_.timeoutUs) Forget(it);
    it = next;
  }
}

void FragmentAssembler::Clear() {
  assemblies_.clear();
  storedBytes_ = 0;
}

}  // namespace Net
