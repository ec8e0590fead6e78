// The application's handle on one remote peer. It stays valid after the peer disconnected (its
// state then reads Disconnected and sends return false) and after its manager stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/net/NetConstants.h"
#include "platform/net/NetDataWriter.h"
#include "platform/net/NetEndPoint.h"
#include "platform/net/NetStatistics.h"

namespace Net {

class NetHost;
class PeerRecord;

// Shared between a host and the handles it gave out: the one lock that guards the host's state,
// and the host itself while it exists.
struct HostLink {
  std::mutex mutex;
  NetHost* host = nullptr;
};

class NetPeer {
 public:
  NetPeer(int p_id, NetEndPoint p_endpoint, std::weak_ptr<HostLink> p_link)
      : id_(p_id), endpoint_(std::move(p_endpoint)), link_(std::move(p_link)) {}
  NetPeer(const NetPeer&) = delete;
  NetPeer& operator=(const NetPeer&) = delete;
  ~NetPeer() = default;

  int Id() const { return id_; }
  const NetEndPoint& EndPoint() const { return endpoint_; }
  Net::ConnectionState ConnectionState() const { return state_.load(std::memory_order_acquire); }
  // Average round-trip time in ms, as the keep-alive pings measure it.
  int RoundTripTime() const { return roundTripTime_.load(std::memory_order_relaxed); }
  int Ping() const { return RoundTripTime() / 2; }
  // Largest datagram currently sent to this peer.
  int Mtu() const { return mtu_.load(std::memory_order_relaxed); }
  // The link's counts so far (sent, resent, acknowledged, window use); all zero once the peer's
  // record is gone.
  NetStatistics Statistics() const;

  // Queues the message and sends what is due at once. False (nothing queued) when the peer is not
  // connected, or the message is too large for the method (Unreliable and the sequenced methods
  // never fragment; the reliable ones split up to 65535 parts).
  bool Send(const NetDataWriter& p_writer, Net::DeliveryMethod p_method) {
    return Send(p_writer.Data(), p_writer.Length(), p_method);
  }
  bool Send(const std::uint8_t* p_data, std::size_t p_size, Net::DeliveryMethod p_method);
  // Closes the connection (the remote is told; a LocalDisconnect event follows at the next poll).
  void Disconnect() { Disconnect(nullptr, 0); }
  void Disconnect(const NetDataWriter& p_data) { Disconnect(p_data.Data(), p_data.Length()); }
  void Disconnect(const std::uint8_t* p_data, std::size_t p_size);

 private:
  friend class NetHost;
  friend class PeerRecord;

  const int id_;
  const NetEndPoint endpoint_;
  std::weak_ptr<HostLink> link_;
  std::weak_ptr<PeerRecord> record_;
  std::atomic<Net::ConnectionState> state_{Net::ConnectionState::Disconnected};
  std::atomic<int> roundTripTime_{0};
  std::atomic<int> mtu_{Protocol::kMtuTable[0]};
};

}  // namespace Net
