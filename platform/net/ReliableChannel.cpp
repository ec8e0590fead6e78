// Reliable channels: sender window, ack processing, receiver window and in-order delivery.
#include "platform/net/ReliableChannel.h"

#include <algorithm>
#include <utility>

namespace Net {

using Protocol::kMaxSequence;
using Protocol::kWindowSize;
using Protocol::RelativeSequence;

ReliableChannel::ReliableChannel(std::uint8_t p_id, bool p_ordered, bool p_fastResend)
    : Channel(p_id, p_ordered ? DeliveryMethod::ReliableOrdered : DeliveryMethod::ReliableUnordered),
      ordered_(p_ordered),
      fastResend_(p_fastResend) {
  // Only the type and channel id are fixed here; AdvanceRemoteWindow rewrites the window start in
  // bytes 1 and 2, and SetAckBit the bitfield from byte 4. The array doubles as the receiver's
  // record of what arrived.
  ackPacket_[0] = Protocol::Ack;
  ackPacket_[3] = p_id;
}

bool ReliableChannel::AckBit(int p_sequence) const {
  // A sequence's bit depends on its remainder, not on its distance from the window start, so
  // moving the window shifts nothing. With 64 places, sequence 70 has index 6: bit 6 of byte 4.
  const int index = p_sequence % kWindowSize;
  return (ackPacket_[4 + index / 8] & (1u << (index % 8))) != 0;
}

void ReliableChannel::SetAckBit(int p_sequence, bool p_value) {
  const int index = p_sequence % kWindowSize;
  const auto bit = static_cast<std::uint8_t>(1u << (index % 8));
  if (p_value) {
    ackPacket_[4 + index / 8] |= bit;
  } else {
    ackPacket_[4 + index / 8] &= static_cast<std::uint8_t>(~bit);
  }
}

void ReliableChannel::SendStep(std::int64_t p_nowUs, double p_resendDelayMs, ChannelHost& p_host) {
  // The ack goes out before the hold is looked at, so a held channel still answers the remote.
  if (mustSendAck_) {
    mustSendAck_ = false;
    p_host.Output(ackPacket_.data(), ackPacket_.size());
  }
  if (Holding(p_nowUs)) return;

  // A packet gets its sequence once, on entering the window, so a resend carries the same number.
  // Acknowledged packets behind an unacknowledged one still take up window space, since the window
  // is measured from localWindowStart_.
  while (!queue_.empty() && RelativeSequence(localSequence_, localWindowStart_) < kWindowSize) {
    PacketPtr packet = std::move(queue_.front());
    queue_.pop_front();
    Wire::WriteU16(packet->Data() + 1, static_cast<std::uint16_t>(localSequence_));
    packet->Data()[3] = Id();
    Slot& slot = pending_[static_cast<std::size_t>(localSequence_ % kWindowSize)];
    if (slot.packet) p_host.Pool().Recycle(std::move(slot.packet));
    slot = Slot{std::move(packet), false, false, 0, 0, 0};
    localSequence_ = (localSequence_ + 1) % kMaxSequence;
  }

  const auto resendDelayUs = static_cast<std::int64_t>(p_resendDelayMs * 1000.0);
  bool sentData = false;
  for (int s = localWindowStart_; s != localSequence_; s = (s + 1) % kMaxSequence) {
    Slot& slot = pending_[static_cast<std::size_t>(s % kWindowSize)];
    if (!slot.packet) continue;
    if (!slot.sent) {
      slot.sent = true;
      slot.firstSentUs = p_nowUs;
      ++statistics_.ReliableSent;
    } else if (slot.fastResend) {
      ++statistics_.ReliableFastResent;
      ++statistics_.ReliableResent;
    } else if (p_nowUs - slot.lastSentUs < resendDelayUs) {
      continue;
    } else {
      ++statistics_.ReliableResent;
    }
    slot.fastResend = false;
    slot.lastSentUs = p_nowUs;
    // Each transmission takes a new order number, starting at 1 so that 0 can mean none; a resent
    // packet thus counts as newer than what was sent before it.
    slot.sentOrder = ++transmissions_;
    p_host.Output(slot.packet->Data(), slot.packet->size);
    sentData = true;
  }
  if (sentData) EndHold();
}

void ReliableChannel::ProcessAck(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) {
  if (p_size != Protocol::kReliableAckSize) return;
  const int windowStart = Wire::ReadU16(p_packet + 1);
  if (windowStart >= kMaxSequence) return;
  // The ack covers 64 sequences from windowStart, and localWindowStart_ must be among them: with
  // windowStart 10, it may be 10 to 73.
  const int distance = RelativeSequence(localWindowStart_, windowStart);
  if (distance < 0 || distance >= kWindowSize) return;  // stale

  // An ack that no genuine receiver sends is counted (acks are not sealed: a forger on the LAN
  // can release packets in flight, and nothing in the protocol tells its ack from a real one).
  bool implausible = false;
  // An ack within a quarter of the smallest round trip is counted but still releases the packet:
  // with 20000 us, anything under 5000 us since the first send. The check is off while the
  // smallest round trip is 0.
  const std::int64_t earliestUs = p_host.SmallestRoundTripUs() / 4;
  const std::int64_t nowUs = p_host.NowUs();
  for (int s = localWindowStart_; s != localSequence_; s = (s + 1) % kMaxSequence) {
    if (RelativeSequence(s, windowStart) >= kWindowSize) break;
    const int index = s % kWindowSize;
    if ((p_packet[4 + index / 8] & (1u << (index % 8))) == 0) continue;
    Slot& slot = pending_[static_cast<std::size_t>(index)];
    if (slot.packet && !slot.sent) {
      implausible = true;  // never transmitted: kept until a real ack
      continue;
    }
    // The start moves only when the loop stands on it, so it passes consecutive acknowledged
    // sequences and stops at the first gap: starting at 5 with 5, 6 and 8 acknowledged, it ends at
    // 7.
    if (s == localWindowStart_) localWindowStart_ = (localWindowStart_ + 1) % kMaxSequence;
    if (slot.packet) {
      if (earliestUs > 0 && nowUs - slot.firstSentUs < earliestUs) implausible = true;
      p_host.Pool().Recycle(std::move(slot.packet));
      ++statistics_.ReliableAcknowledged;
      NoteAcknowledged(slot.sentOrder);
    }
    slot.sent = false;
    slot.fastResend = false;
  }
  // Bits for sequences at or after the next one to send: nothing was sent there yet.
  for (int s = localSequence_; RelativeSequence(s, windowStart) < kWindowSize; s = (s + 1) % kMaxSequence) {
    const int index = s % kWindowSize;
    if ((p_packet[4 + index / 8] & (1u << (index % 8))) != 0) {
      implausible = true;
      break;
    }
  }
  if (implausible) ++statistics_.ImplausibleAcks;
  // Runs last, so that the orders noted from this same ack already count.
  if (fastResend_) MarkGapsForFastResend(p_packet, windowStart);
}

void ReliableChannel::NoteAcknowledged(std::uint64_t p_sentOrder) {
  // With {9, 7} kept, 8 gives {9, 8}, while 10 takes the first place and pushes 9 into the second.
  for (std::uint64_t& newest : newestAcknowledged_) {
    if (p_sentOrder > newest) std::swap(p_sentOrder, newest);  // insert, shifting older ones down
  }
}

void ReliableChannel::MarkGapsForFastResend(const std::uint8_t* p_packet, int p_windowStart) {
  // A packet still pending that this ack covers is missing at the receiver; once enough packets
  // sent after its last transmission have been acknowledged, it is lost rather than late.
  const std::uint64_t lostBefore = newestAcknowledged_.back();
  if (lostBefore == 0) return;
  for (int s = localWindowStart_; s != localSequence_; s = (s + 1) % kMaxSequence) {
    if (RelativeSequence(s, p_windowStart) >= kWindowSize) break;  // beyond what the ack covers
    Slot& slot = pending_[static_cast<std::size_t>(s % kWindowSize)];
    // Lost means that both newest acknowledged orders are later than this packet's own. With
    // orders 1, 2 and 3 sent and 2 and 3 acknowledged, lostBefore is 2 and 1 is marked; with only
    // 2 acknowledged it is still 0 and nothing is.
    if (!slot.packet || !slot.sent || slot.sentOrder >= lostBefore) continue;
    const int index = s % kWindowSize;
    if ((p_packet[4 + index / 8] & (1u << (index % 8))) == 0) slot.fastResend = true;
  }
}

void ReliableChannel::AddStatistics(NetStatistics& p_statistics) const {
  p_statistics.ReliableSent += statistics_.ReliableSent;
  p_statistics.ReliableResent += statistics_.ReliableResent;
  p_statistics.ReliableFastResent += statistics_.ReliableFastResent;
  p_statistics.ReliableAcknowledged += statistics_.ReliableAcknowledged;
  p_statistics.ImplausibleAcks += statistics_.ImplausibleAcks;
  p_statistics.WindowInUse = std::max(p_statistics.WindowInUse, RelativeSequence(localSequence_, localWindowStart_));
  p_statistics.QueuedPackets += static_cast<int>(queue_.size());
}

void ReliableChannel::AdvanceRemoteWindow(int p_newStart) {
  // A ring place that leaves the window next stands for the sequence 64 later, so its bit must be
  // cleared, or that sequence would be taken for a duplicate.
  for (int s = remoteWindowStart_; s != p_newStart; s = (s + 1) % kMaxSequence) {
    SetAckBit(s, false);
    Held& held = held_[static_cast<std::size_t>(s % kWindowSize)];
    if (held.sequence == s) {
      held.packet.reset();
      held.sequence = -1;
    }
  }
  remoteWindowStart_ = p_newStart;
  Wire::WriteU16(ackPacket_.data() + 1, static_cast<std::uint16_t>(p_newStart));
}

void ReliableChannel::ProcessData(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) {
  if (!p_host.CanAcceptData()) return;  // not marked: the sender repeats it later
  const int sequence = Wire::ReadU16(p_packet + 1);
  if (sequence >= kMaxSequence) return;
  const int fromWindow = RelativeSequence(sequence, remoteWindowStart_);
  const int fromExpected = RelativeSequence(sequence, remoteSequence_);
  if (fromExpected > kWindowSize || fromWindow < 0 || fromWindow >= 2 * kWindowSize) return;
  // The window moves just far enough to make this sequence the last one covered: from start 0,
  // sequence 64 gives start 1 and takes over the ring place of 0.
  if (fromWindow >= kWindowSize)
    AdvanceRemoteWindow((remoteWindowStart_ + fromWindow - kWindowSize + 1) % kMaxSequence);

  // Set before the duplicate test: a repeat may mean that the earlier ack was lost, and without a
  // new one the sender would go on resending.
  mustSendAck_ = true;
  RemoteUsed();
  if (AckBit(sequence)) return;  // duplicate; the ack above still goes out
  SetAckBit(sequence, true);

  const auto index = static_cast<std::size_t>(sequence % kWindowSize);
  if (sequence == remoteSequence_) {
    p_host.Deliver(p_packet, p_size, Method());
    remoteSequence_ = (remoteSequence_ + 1) % kMaxSequence;
    if (ordered_) {
      DeliverHeldInOrder(p_host);
    } else {
      // Steps over what was already delivered: if 6 and 7 came early, the arrival of 5 moves
      // remoteSequence_ on to 8.
      while (deliveredEarly_[static_cast<std::size_t>(remoteSequence_ % kWindowSize)]) {
        deliveredEarly_[static_cast<std::size_t>(remoteSequence_ % kWindowSize)] = false;
        remoteSequence_ = (remoteSequence_ + 1) % kMaxSequence;
      }
    }
    return;
  }
  if (ordered_) {
    Held& held = held_[index];
    if (held.packet) p_host.Pool().Recycle(std::move(held.packet));
    held.packet = p_host.Pool().Get(p_size, false);
    std::memcpy(held.packet->Data(), p_packet, p_size);
    held.sequence = sequence;
  } else {
    p_host.Deliver(p_packet, p_size, Method());
    deliveredEarly_[index] = true;
  }
}

void ReliableChannel::DeliverHeldInOrder(ChannelHost& p_host) {
  for (;;) {
    Held& held = held_[static_cast<std::size_t>(remoteSequence_ % kWindowSize)];
    // The sequence is compared as well because sequences 64 apart, such as 3 and 67, share a
    // place.
    if (!held.packet || held.sequence != remoteSequence_) return;
    PacketPtr packet = std::move(held.packet);
    held.sequence = -1;
    remoteSequence_ = (remoteSequence_ + 1) % kMaxSequence;
    p_host.Deliver(packet->Data(), packet->size, Method());
    p_host.Pool().Recycle(std::move(packet));
  }
}

std::int64_t ReliableChannel::OldestUnackedAgeUs(std::int64_t p_nowUs) const {
  for (int s = localWindowStart_; s != localSequence_; s = (s + 1) % kMaxSequence) {
    const Slot& slot = pending_[static_cast<std::size_t>(s % kWindowSize)];
    // The first sent packet in window order decides, and its age runs from the first transmission,
    // so resends do not make it look younger.
    if (slot.packet && slot.sent) return p_nowUs - slot.firstSentUs;
  }
  return 0;
}

std::int64_t ReliableChannel::NextDueUs(double p_resendDelayMs, std::int64_t /*p_repeatAtUs*/) const {
  const auto resendDelayUs = static_cast<std::int64_t>(p_resendDelayMs * 1000.0);
  std::int64_t due = kNeverUs;
  bool waiting = !queue_.empty();  // packets the window or the hold keeps back
  for (int s = localWindowStart_; s != localSequence_; s = (s + 1) % kMaxSequence) {
    const Slot& slot = pending_[static_cast<std::size_t>(s % kWindowSize)];
    if (!slot.packet) continue;
    if (!slot.sent) {
      waiting = true;
    } else {
      // A fast resend is due at a time already past, that is, at once. Otherwise the timer counts
      // from the last transmission: sent at 1000 us with a delay of 250 ms, it is due at 251000.
      due = std::min(due, slot.fastResend ? slot.lastSentUs : slot.lastSentUs + resendDelayUs);
    }
  }
  // A full window waits for an ack, which flushes; only the hold ends by itself.
  if (waiting && HoldUntilUs() != 0) due = std::min(due, HoldUntilUs());
  return due;
}

void ReliableChannel::ReleaseAll(PacketPool& p_pool) {
  queue_.RecycleAll(p_pool);
  for (Slot& slot : pending_) {
    if (slot.packet) p_pool.Recycle(std::move(slot.packet));
  }
  for (Held& held : held_) {
    if (held.packet) p_pool.Recycle(std::move(held.packet));
    held.sequence = -1;
  }
}

}  // namespace Net
