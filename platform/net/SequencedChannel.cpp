// Sequenced channels.
#include "platform/net/SequencedChannel.h"

namespace Net {

using Protocol::kMaxSequence;
using Protocol::RelativeSequence;

SequencedChannel::SequencedChannel(std::uint8_t p_id, bool p_reliable)
    : Channel(p_id, p_reliable ? DeliveryMethod::ReliableSequenced : DeliveryMethod::Sequenced), reliable_(p_reliable) {
  ackPacket_[0] = Protocol::Ack;
  ackPacket_[3] = p_id;
}

void SequencedChannel::SendStep(std::int64_t p_nowUs, double /*p_resendDelayMs*/, ChannelHost& p_host) {
  if (!Holding(p_nowUs)) {
    // With nothing new queued, the kept packet goes out again under its old sequence, so the
    // remote can tell a repeat from news.
    if (reliable_ && queue_.empty() && lastPacket_) {
      p_host.Output(lastPacket_->Data(), lastPacket_->size);
    } else if (!queue_.empty()) {
      EndHold();
      while (!queue_.empty()) {
        PacketPtr packet = std::move(queue_.front());
        queue_.pop_front();
        // Counting up before stamping gives the first packet 1, which passes the receiver's strict
        // comparison with its initial 0.
        localSequence_ = (localSequence_ + 1) % kMaxSequence;
        Wire::WriteU16(packet->Data() + 1, static_cast<std::uint16_t>(localSequence_));
        packet->Data()[3] = Id();
        p_host.Output(packet->Data(), packet->size);
        // Only the last of the queue is kept, and it replaces an older one still unacknowledged:
        // of 4, 5 and 6 sent in one step, 4 and 5 go once and 6 is repeated.
        if (reliable_ && queue_.empty()) {
          if (lastPacket_) p_host.Pool().Recycle(std::move(lastPacket_));
          lastPacket_ = std::move(packet);
          lastPacketFirstSentUs_ = p_nowUs;
        } else {
          p_host.Pool().Recycle(std::move(packet));
        }
      }
    }
  }
  if (reliable_ && mustSendAck_) {
    mustSendAck_ = false;
    Wire::WriteU16(ackPacket_.data() + 1, static_cast<std::uint16_t>(remoteSequence_));
    p_host.Output(ackPacket_.data(), ackPacket_.size());
  }
}

void SequencedChannel::ProcessData(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) {
  const int sequence = Wire::ReadU16(p_packet + 1);
  RemoteUsed();
  if (sequence < kMaxSequence && RelativeSequence(sequence, remoteSequence_) > 0 && p_host.CanAcceptData()) {
    remoteSequence_ = sequence;
    p_host.Deliver(p_packet, p_size, Method());
  }
  // Set for old and repeated packets too, in case the earlier ack was lost. The ack names the
  // latest accepted sequence, so a packet turned away by CanAcceptData is not acknowledged and the
  // sender keeps repeating it.
  mustSendAck_ = true;
}

void SequencedChannel::ProcessAck(const std::uint8_t* p_packet, std::size_t /*p_size*/, ChannelHost& p_host) {
  if (!reliable_ || !lastPacket_) return;
  // Only the kept packet's own sequence releases it: a late ack of 5 leaves 6 repeating.
  if (Wire::ReadU16(p_packet + 1) == Wire::ReadU16(lastPacket_->Data() + 1)) {
    p_host.Pool().Recycle(std::move(lastPacket_));
  }
}

std::int64_t SequencedChannel::OldestUnackedAgeUs(std::int64_t p_nowUs) const {
  return lastPacket_ ? p_nowUs - lastPacketFirstSentUs_ : 0;
}

std::int64_t SequencedChannel::NextDueUs(double /*p_resendDelayMs*/, std::int64_t p_repeatAtUs) const {
  // The end of the hold comes before the repeat time, because SendStep sends no data until then.
  if (!queue_.empty() && HoldUntilUs() != 0) return HoldUntilUs();
  // The kept packet goes again at every logic tick until acknowledged, as the console does it.
  if (reliable_ && lastPacket_) return p_repeatAtUs;
  return kNeverUs;
}

void SequencedChannel::ReleaseAll(PacketPool& p_pool) {
  queue_.RecycleAll(p_pool);
  if (lastPacket_) p_pool.Recycle(std::move(lastPacket_));
}

}  // namespace Net
