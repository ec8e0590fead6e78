// One channel id of a peer record: its sender queue and its receiver state. Channels never touch
// a socket: they hand packets to their peer (which merges and sends them) and deliver payloads up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/net/NetConstants.h"
#include "platform/net/NetPacket.h"
#include "platform/net/NetStatistics.h"

namespace Net {

// What a channel needs from the peer record that owns it.
class ChannelHost {
 public:
  virtual ~ChannelHost() = default;
  // A packet produced by a send step; the peer sets its N bits and merges or sends it.
  virtual void Output(std::uint8_t* p_packet, std::size_t p_size) = 0;
  // A whole Channeled packet (header included) that the channel hands to the application.
  virtual void Deliver(const std::uint8_t* p_packet, std::size_t p_size, DeliveryMethod p_method) = 0;
  // False while the application's receive queue is full: data must then be dropped unacknowledged.
  virtual bool CanAcceptData() const = 0;
  virtual PacketPool& Pool() = 0;
  // The smallest round trip measured on the link, in microseconds; 0 before the first one.
  virtual std::int64_t SmallestRoundTripUs() const { return 0; }
  // The host's clock as the current operation read it, in microseconds.
  virtual std::int64_t NowUs() const { return 0; }
};

// A due time that never comes: nothing waits.
inline constexpr std::int64_t kNeverUs = std::numeric_limits<std::int64_t>::max();

class Channel {
 public:
  Channel(std::uint8_t p_id, DeliveryMethod p_method) : id_(p_id), method_(p_method) {}
  virtual ~Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  std::uint8_t Id() const { return id_; }
  DeliveryMethod Method() const { return method_; }

  // Takes a Channeled packet with room for the sequence and channel id (stamped later).
  virtual void Enqueue(PacketPtr p_packet) = 0;
  virtual void ProcessData(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) = 0;
  virtual void ProcessAck(const std::uint8_t* p_packet, std::size_t p_size, ChannelHost& p_host) = 0;
  // One flush: acks and data that are due. p_nowUs in microseconds, p_resendDelayMs as the protocol
  // computes it.
  virtual void SendStep(std::int64_t p_nowUs, double p_resendDelayMs, ChannelHost& p_host) = 0;
  // Microseconds the oldest unacknowledged reliable packet has waited; 0 when nothing is in flight.
  virtual std::int64_t OldestUnackedAgeUs(std::int64_t p_nowUs) const = 0;
  // When a send step next has work of its own (a resend, the end of the first-send hold, a
  // repeat), kNeverUs when none: acks and new sends are flushed by whoever caused them.
  // p_repeatAtUs is the next logic tick, at which a repeating channel repeats.
  virtual std::int64_t NextDueUs(double p_resendDelayMs, std::int64_t p_repeatAtUs) const = 0;
  virtual bool HasQueuedData() const = 0;
  virtual void ReleaseAll(PacketPool& p_pool) = 0;
  // Adds this channel's counts (the reliable channels keep some).
  virtual void AddStatistics(NetStatistics& p_statistics) const { (void)p_statistics; }

  // The first-send hold: until p_untilUs, or until the remote used this channel, nothing is sent.
  // Set once the pool holds a window's packets for this channel's sends (PeerRecord::Send).
  bool senderPooled = false;

  void HoldFirstSendUntil(std::int64_t p_untilUs) { holdUntilUs_ = p_untilUs; }
  void RemoteUsed() { holdUntilUs_ = 0; }
  bool Holding(std::int64_t p_nowUs) const { return holdUntilUs_ != 0 && p_nowUs < holdUntilUs_; }
  std::int64_t HoldUntilUs() const { return holdUntilUs_; }

 protected:
  void EndHold() { holdUntilUs_ = 0; }

 private:
  std::uint8_t id_;
  DeliveryMethod method_;
  std::int64_t holdUntilUs_ = 0;
};

}  // namespace Net
