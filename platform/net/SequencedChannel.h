// Sequenced (newest wins, losses allowed, no acks) and ReliableSequenced (newest wins, the latest
// packet repeated every flush until the remote acknowledges it).
#pragma once

#include <array>

#include "platform/net/Channel.h"
#include "platform/net/PacketQueue.h"

namespace Net {

class SequencedChannel final : public Channel {
 public:
  SequencedChannel(std::uint8_t p_id, bool p_reliable);

  void Enqueue(PacketPtr p_packet) override { queue_.push_back(std::move(p_packet)); }
  void ProcessData(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) override;
  void ProcessAck(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) override;
  void SendStep(std::int64_t p_nowUs, double p_resendDelayMs, ChannelHost& p_host) override;
  std::int64_t OldestUnackedAgeUs(std::int64_t p_nowUs) const override;
  std::int64_t NextDueUs(double p_resendDelayMs, std::int64_t p_repeatAtUs) const override;
  bool HasQueuedData() const override { return !queue_.empty() || lastPacket_ != nullptr; }
  void ReleaseAll(PacketPool& p_pool) override;

 private:
  bool reliable_;
  PacketQueue queue_;
  int localSequence_ = 0;  // the first packet carries 1
  PacketPtr lastPacket_;   // ReliableSequenced: repeated until acknowledged
  std::int64_t lastPacketFirstSentUs_ = 0;
  int remoteSequence_ = 0;  // latest accepted
  bool mustSendAck_ = false;
  std::array<std::uint8_t, Protocol::kSequencedAckSize> ackPacket_{};
};

}  // namespace Net
