// Internal: a host's state for one remote endpoint — connection identity and timers, channels,
// merging, keep-alive and MTU discovery. Host-level handshake logic lives in NetHost; every member
// is used with the host's lock held.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/net/Channel.h"
#include "platform/net/FragmentAssembler.h"
#include "platform/net/NetConstants.h"
#include "platform/net/NetEndPoint.h"
#include "platform/net/NetPacket.h"
#include "platform/net/PacketQueue.h"

namespace Net {

class ConnectionRequest;
class NetHost;
class NetPeer;

class PeerRecord final : public ChannelHost {
 public:
  PeerRecord(NetHost& p_host, std::shared_ptr<NetPeer> p_handle, ConnectionState p_state, std::int64_t p_connectTime,
             std::uint8_t p_connectionNumber);
  ~PeerRecord() override;
  PeerRecord(const PeerRecord&) = delete;
  PeerRecord& operator=(const PeerRecord&) = delete;

  const NetEndPoint& EndPoint() const { return endpoint_; }
  const std::shared_ptr<NetPeer>& Handle() const { return handle_; }
  ConnectionState State() const { return state_; }
  void SetState(ConnectionState p_state);
  // Becomes Connected now: timers restart and the first-send hold begins.
  void BecomeConnected();

  // Peer-level processing of one packet (already validated for length).
  void ProcessPacket(const std::uint8_t* p_data, std::size_t p_size, bool p_insideMerged);
  bool Send(const std::uint8_t* p_data, std::size_t p_size, DeliveryMethod p_method);
  // Sends every channel's due acks and data, then the merge buffer. Connected records only.
  void Flush();
  // Keep-alive, RTT reset and MTU discovery of one tick of a Connected record.
  void TickConnected(std::int64_t p_elapsedUs);
  // When a tick next has work for this Connected record (ping, RTT reset, MTU check, a resend,
  // the end of a hold, the watchdog, an assembly's expiry); kNeverUs when none. Its silence
  // time-out is the host's (IdleUs). p_repeatAtUs: the next regular tick, for repeating channels.
  std::int64_t NextTimerDueUs(std::int64_t p_repeatAtUs) const;
  // The largest wait of unacknowledged reliable data, for the watchdog.
  std::int64_t OldestUnackedAgeUs() const;
  void ExpireAssemblies() { assembler_.Expire(Now()); }
  // Drops queued data, channels and assemblies (on close).
  void ReleaseData();
  // One datagram to the endpoint, outside the merger. Failures are kept for the host to act on.
  void SendAlone(const std::uint8_t* p_data, std::size_t p_size);
  int Mtu() const { return mtu_; }
  NetStatistics Statistics() const;
  void StopMtuDiscovery() { mtuFinished_ = true; }

  // ChannelHost.
  void Output(std::uint8_t* p_packet, std::size_t p_size) override;
  void Deliver(const std::uint8_t* p_packet, std::size_t p_size, DeliveryMethod p_method) override;
  bool CanAcceptData() const override;
  PacketPool& Pool() override;
  std::int64_t SmallestRoundTripUs() const override { return smallestRttUs_; }
  std::int64_t NowUs() const override { return Now(); }

  // The application's verify-only check of an unfragmented message (see NetHost::SetMessageGate).
  std::function<bool(const std::uint8_t*, std::size_t)> messageGate;

  // Connection identity and handshake state, driven by NetHost.
  std::int64_t connectTime = 0;       // T
  std::uint8_t connectionNumber = 0;  // N
  // Silence: since the last packet accepted from the peer (or the state's start).
  std::int64_t IdleUs() const { return Now() - idleSinceUs; }
  void ResetIdle() { idleSinceUs = Now(); }
  std::int64_t idleSinceUs = 0;
  // When this record's timers last advanced: its last tick, or the moment it entered its state,
  // so that a tick after a long quiet counts only the record's own time.
  std::int64_t tickedUs = 0;
  std::int64_t connectTimerUs = 0;
  int connectAttempts = 0;
  int portUnreachable = 0;  // ICMP port-unreachable answers while connecting
  // An ICMP port-unreachable answer since the peer last sent anything (the link up): the
  // time-out then names it; the answer alone ends nothing, since anyone can forge one.
  bool portClosedSinceHeard = false;
  std::vector<std::uint8_t> connectRequestPacket;
  std::array<std::uint8_t, Protocol::kConnectAcceptSize> acceptPacket{};
  std::vector<std::uint8_t> disconnectPacket;  // while ShuttingDown, and kept after a close
  std::int64_t shutdownTimerUs = 0;
  std::int64_t lastDisconnectEchoUs = -1;
  std::shared_ptr<ConnectionRequest> pendingRequest;
  std::int64_t refusedReplacementTime = -1;  // T of the last refused request to replace this connection
  std::vector<std::uint8_t> refusedReplacementAnswer;
  bool visible = false;  // the application knows this peer (it connected out, or accepted)
  // Received channel traffic (data or acks) since the last flush: the poll that brought it
  // flushes once for all of it (under a burst of data, every few packets).
  bool dirty = false;
  bool ackArrived = false;  // an Ack may have opened the window: send now
  int packetsSinceFlush = 0;
  std::int64_t lastFlushUs = -1'000'000'000;
  int pendingSendError = 0;  // a send failed; the host closes the record after the current step

 private:
  std::int64_t Now() const;
  Channel* GetOrCreateChannel(std::uint8_t p_id, bool p_byRemote);
  void EmitMergeBuffer();
  void HandlePing(const std::uint8_t* p_data);
  void HandlePong(const std::uint8_t* p_data);
  void HandleMtu(const std::uint8_t* p_data, std::size_t p_size);
  void AddRoundTripSample(int p_ms);
  double ResendDelayMs() const;
  bool DeliversData() const { return state_ == ConnectionState::Connected; }

  NetHost& host_;
  std::shared_ptr<NetPeer> handle_;
  NetEndPoint endpoint_;
  ConnectionState state_;
  std::int64_t connectedAtUs_ = 0;

  std::vector<std::unique_ptr<Channel>> channels_;  // by channel id, created lazily
  std::vector<Channel*> channelOrder_;              // creation order; flushed newest first
  PacketQueue unreliableQueue_;
  std::uint16_t fragmentId_ = 0;
  FragmentAssembler assembler_;

  std::array<std::uint8_t, Protocol::kMaxDatagram> mergeBuffer_{};
  std::size_t mergeLength_ = 1;  // header byte included
  int mergeCount_ = 0;
  std::uint64_t datagramsSent_ = 0;

  // Keep-alive.
  std::int64_t pingTimerUs_ = 0;
  int pingSequence_ = 1;  // the first ping carries 2
  bool pingPending_ = false;
  std::int64_t pingSentUs_ = 0;
  int lastAnsweredPing_ = 0;
  std::int64_t rttResetTimerUs_ = 0;
  int rttSum_ = 0;
  int rttCount_ = 0;
  int rttAverage_ = 0;
  bool hasRttSample_ = false;
  std::int64_t smallestRttUs_ = 0;  // from answered pings only
  std::uint64_t gateRefused_ = 0;

  // MTU discovery.
  int mtuIndex_ = 0;
  int mtu_ = Protocol::kMtuTable[0];
  bool mtuFinished_ = false;
  std::int64_t mtuTimerUs_ = 0;
  int mtuAttempts_ = 0;
};

}  // namespace Net
