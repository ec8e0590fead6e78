// ReliableUnordered and ReliableOrdered: a 64-packet window, ring-bitfield acks, resends paced by
// the round-trip time and no retry limit.
#pragma once

#include <array>

#include "platform/net/Channel.h"
#include "platform/net/PacketQueue.h"

namespace Net {

class ReliableChannel final : public Channel {
 public:
  ReliableChannel(std::uint8_t p_id, bool p_ordered);

  void Enqueue(PacketPtr p_packet) override { queue_.push_back(std::move(p_packet)); }
  void ProcessData(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) override;
  void ProcessAck(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) override;
  void SendStep(std::int64_t p_nowUs, double p_resendDelayMs, ChannelHost& p_host) override;
  std::int64_t OldestUnackedAgeUs(std::int64_t p_nowUs) const override;
  bool HasQueuedData() const override { return !queue_.empty() || localWindowStart_ != localSequence_; }
  void ReleaseAll(PacketPool& p_pool) override;

 private:
  struct Slot {
    PacketPtr packet;
    bool sent = false;
    std::int64_t firstSentUs = 0;
    std::int64_t lastSentUs = 0;
  };
  struct Held {
    PacketPtr packet;
    int sequence = -1;
  };

  void AdvanceRemoteWindow(int p_newStart);
  bool AckBit(int p_sequence) const;
  void SetAckBit(int p_sequence, bool p_value);
  void DeliverHeldInOrder(ChannelHost& p_host);

  bool ordered_;
  // Sender.
  PacketQueue queue_;
  std::array<Slot, Protocol::kWindowSize> pending_{};
  int localSequence_ = 0;     // S: next sequence to stamp
  int localWindowStart_ = 0;  // L: oldest unacknowledged
  // Receiver.
  int remoteSequence_ = 0;     // R: next expected
  int remoteWindowStart_ = 0;  // W: oldest sequence the ack covers
  std::array<std::uint8_t, Protocol::kReliableAckSize> ackPacket_{};
  bool mustSendAck_ = false;
  std::array<Held, Protocol::kWindowSize> held_{};           // ordered: packets waiting for their turn
  std::array<bool, Protocol::kWindowSize> deliveredEarly_{};  // unordered: delivered ahead of R
};

}  // namespace Net
