// Fragment reassembly.
#include "platform/net/FragmentAssembler.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/net/NetConstants.h"
#include "platform/net/NetPacket.h"

namespace Net {

namespace {
constexpr std::size_t kChunkOffset = Protocol::kChanneledHeaderSize + Protocol::kFragmentHeaderSize;
// Every sender cuts parts of at least this many bytes (its MTU is never below 508).
constexpr std::size_t kSmallestChunk = static_cast<std::size_t>(Protocol::kMtuTable[0]) - kChunkOffset;
// What a finished message's slot may keep for the next: a few slots of ordinary frames, not the
// memory of a burst of large messages.
constexpr std::size_t kKeptSlots = 4;
constexpr std::size_t kKeptBytesPerSlot = 64u << 10;
}  // namespace

FragmentAssembler::Assembly* FragmentAssembler::Find(std::uint16_t p_id) {
  for (Assembly& slot : slots_) {
    if (slot.live && slot.id == p_id) return &slot;
  }
  return nullptr;
}

FragmentAssembler::Assembly& FragmentAssembler::Open(std::uint16_t p_id, std::size_t p_total) {
  Assembly* slot = nullptr;
  for (Assembly& candidate : slots_) {
    if (!candidate.live) {
      slot = &candidate;
      break;
    }
  }
  if (!slot) slot = &slots_.emplace_back();
  // Only grown: the part vectors keep their storage from one message to the next.
  if (slot->parts.size() < p_total) slot->parts.resize(p_total);
  if (slot->received.size() < p_total) slot->received.resize(p_total);
  std::fill_n(slot->received.begin(), p_total, std::uint8_t{0});
  slot->live = true;
  slot->id = p_id;
  slot->total = p_total;
  slot->receivedCount = 0;
  slot->bytes = 0;
  ++live_;
  return *slot;
}

FragmentAssembler::Result FragmentAssembler::Add(const std::uint8_t* p_packet, std::size_t p_size, std::int64_t p_nowUs,
                                                 std::vector<std::uint8_t>& p_message, std::string& p_why) {
  if (p_size < kChunkOffset) return Result::Discarded;
  const std::uint16_t id = Wire::ReadU16(p_packet + 4);
  const std::size_t part = Wire::ReadU16(p_packet + 6);
  const std::size_t total = Wire::ReadU16(p_packet + 8);
  const std::size_t chunk = p_size - kChunkOffset;

  Assembly* found = Find(id);
  if (!found) {
    if (total == 0 || part >= total) return Result::Discarded;
    if ((total - 1) * kSmallestChunk >= limits_.maxMessageBytes) {
      p_why = "a fragmented message of " + std::to_string(total) + " parts exceeds the size limit";
      return Result::Refused;
    }
    if (static_cast<int>(live_) >= limits_.maxAssemblies) {
      p_why = "too many fragmented messages in progress";
      return Result::Refused;
    }
    found = &Open(id, total);
  }
  Assembly& assembly = *found;
  if (part >= assembly.total || assembly.received[part]) return Result::Discarded;
  if (assembly.bytes + chunk > limits_.maxMessageBytes || storedBytes_ + chunk > limits_.maxStoredBytes) {
    p_why = "fragmented messages exceed the memory limit";
    Forget(assembly);
    return Result::Refused;
  }
  assembly.parts[part].assign(p_packet + kChunkOffset, p_packet + p_size);
  assembly.received[part] = 1;
  ++assembly.receivedCount;
  assembly.bytes += chunk;
  storedBytes_ += chunk;
  assembly.lastPartUs = p_nowUs;
  if (assembly.receivedCount < static_cast<int>(assembly.total)) return Result::Stored;

  // Every part but the last must have the size of part 0, the last no more: the sender cuts
  // equal chunks. Anything else is a forged message, and placing it would overlap.
  const std::size_t stride = assembly.parts[0].size();
  const std::size_t last = assembly.total - 1;
  for (std::size_t i = 0; i < last; ++i) {
    if (assembly.parts[i].size() != stride) {
      Forget(assembly);
      return Result::Discarded;
    }
  }
  if (assembly.parts[last].size() > stride && last > 0) {
    Forget(assembly);
    return Result::Discarded;
  }
  p_message.resize(assembly.bytes);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < assembly.total; ++i) {
    const auto& chunkBytes = assembly.parts[i];
    if (!chunkBytes.empty()) std::memcpy(p_message.data() + offset, chunkBytes.data(), chunkBytes.size());
    offset += chunkBytes.size();
  }
  Forget(assembly);
  return Result::Complete;
}

void FragmentAssembler::Forget(Assembly& p_assembly) {
  storedBytes_ -= p_assembly.bytes;
  --live_;
  p_assembly.live = false;
  p_assembly.bytes = 0;
  // The storage stays for the next message only within the bounds above.
  std::size_t kept = 0;
  for (const auto& chunk : p_assembly.parts) kept += chunk.capacity();
  const auto index = static_cast<std::size_t>(&p_assembly - slots_.data());
  if (index >= kKeptSlots || kept > kKeptBytesPerSlot) {
    std::vector<std::vector<std::uint8_t>>().swap(p_assembly.parts);
    std::vector<std::uint8_t>().swap(p_assembly.received);
  }
}

void FragmentAssembler::Expire(std::int64_t p_nowUs) {
  for (Assembly& slot : slots_) {
    if (slot.live && p_nowUs - slot.lastPartUs > limits_.timeoutUs) Forget(slot);
  }
}

std::int64_t FragmentAssembler::NextExpiryUs() const {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const Assembly& slot : slots_) {
    if (slot.live) next = std::min(next, slot.lastPartUs + limits_.timeoutUs + 1);
  }
  return next;
}

void FragmentAssembler::Clear() {
  for (Assembly& slot : slots_) {
    if (slot.live) Forget(slot);
  }
  storedBytes_ = 0;
}

}  // namespace Net
