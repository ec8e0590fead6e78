// ReliableUnordered and ReliableOrdered: a 64-packet window, ring-bitfield acks, resends paced by
// the round-trip time and no retry limit, and fast resends of what an ack shows missing.
#pragma once

#include <array>

#include "platform/net/Channel.h"
#include "platform/net/PacketQueue.h"

namespace Net {

class ReliableChannel final : public Channel {
 public:
  ReliableChannel(std::uint8_t p_id, bool p_ordered, bool p_fastResend = true);

  void Enqueue(PacketPtr p_packet) override { queue_.push_back(std::move(p_packet)); }
  void ProcessData(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) override;
  void ProcessAck(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) override;
  void SendStep(std::int64_t p_nowUs, double p_resendDelayMs, ChannelHost& p_host) override;
  std::int64_t OldestUnackedAgeUs(std::int64_t p_nowUs) const override;
  std::int64_t NextDueUs(double p_resendDelayMs, std::int64_t p_repeatAtUs) const override;
  bool HasQueuedData() const override { return !queue_.empty() || localWindowStart_ != localSequence_; }
  void ReleaseAll(PacketPool& p_pool) override;
  void AddStatistics(NetStatistics& p_statistics) const override;

  // The reordering allowance of fast resends: a packet is taken as lost, and resent at once, when
  // an ack shows it missing while this many packets sent after it have been acknowledged. Two
  // lets a link swap neighbours (a Wi-Fi retry) without a resend; a packet held back further
  // only costs a duplicate, which the receiver drops. The resend timer stays as the fallback.
  static constexpr int kReorderAllowance = 2;

 private:
  struct Slot {
    PacketPtr packet;
    bool sent = false;
    bool fastResend = false;  // resend at the next flush, whatever the timer says
    std::int64_t firstSentUs = 0;
    std::int64_t lastSentUs = 0;
    std::uint64_t sentOrder = 0;  // when it was last transmitted, in this channel's transmissions
  };
  struct Held {
    PacketPtr packet;
    int sequence = -1;
  };

  void AdvanceRemoteWindow(int p_newStart);
  bool AckBit(int p_sequence) const;
  void SetAckBit(int p_sequence, bool p_value);
  void DeliverHeldInOrder(ChannelHost& p_host);
  void NoteAcknowledged(std::uint64_t p_sentOrder);
  void MarkGapsForFastResend(const std::uint8_t* p_packet, int p_windowStart);

  bool ordered_;
  bool fastResend_;
  // Sender.
  PacketQueue queue_;
  std::array<Slot, Protocol::kWindowSize> pending_{};
  int localSequence_ = 0;     // S: next sequence to stamp
  int localWindowStart_ = 0;  // L: oldest unacknowledged
  std::uint64_t transmissions_ = 0;
  // The transmission orders of the newest acknowledged packets, newest first (0: none yet).
  std::array<std::uint64_t, kReorderAllowance> newestAcknowledged_{};
  NetStatistics statistics_;
  // Receiver.
  int remoteSequence_ = 0;     // R: next expected
  int remoteWindowStart_ = 0;  // W: oldest sequence the ack covers
  std::array<std::uint8_t, Protocol::kReliableAckSize> ackPacket_{};
  bool mustSendAck_ = false;
  std::array<Held, Protocol::kWindowSize> held_{};            // ordered: packets waiting for their turn
  std::array<bool, Protocol::kWindowSize> deliveredEarly_{};  // unordered: delivered ahead of R
};

}  // namespace Net
