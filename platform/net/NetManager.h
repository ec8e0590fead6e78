// The application's entry to the reliable-UDP library: settings, start/stop, connect, peers and
// PollEvents. A started manager owns a UDP socket and one thread that receives datagrams and runs
// the protocol's timers; that thread never calls application code — every event waits for
// PollEvents. It sleeps until a datagram arrives or a timer is due (a resend, a ping, a repeat, a
// time-out), so an idle link costs a wake-up or two a second, not one per 15 ms tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/DatagramHook.h"
#include "platform/net/NetConstants.h"
#include "platform/net/NetDataWriter.h"
#include "platform/net/NetEndPoint.h"
#include "platform/net/NetEvents.h"
#include "platform/net/NetPeer.h"
#include "platform/net/NetSettings.h"

namespace Net {

class NetManager {
 public:
  explicit NetManager(INetEventListener* p_listener);
  ~NetManager();
  NetManager(const NetManager&) = delete;
  NetManager& operator=(const NetManager&) = delete;

  // Settings; they may change while running (the channel count only while no peer exists).
  bool BroadcastReceiveEnabled() const { return config_.BroadcastReceiveEnabled; }
  void BroadcastReceiveEnabled(bool p_value);
  bool UnconnectedMessagesEnabled() const { return config_.UnconnectedMessagesEnabled; }
  void UnconnectedMessagesEnabled(bool p_value);
  int UpdateTime() const { return config_.UpdateTime; }
  void UpdateTime(int p_ms);
  int PingInterval() const { return config_.PingInterval; }
  void PingInterval(int p_ms);
  int DisconnectTimeout() const { return config_.DisconnectTimeout; }
  void DisconnectTimeout(int p_ms);
  int ReconnectDelay() const { return config_.ReconnectDelay; }
  void ReconnectDelay(int p_ms);
  int MaxConnectAttempts() const { return config_.MaxConnectAttempts; }
  void MaxConnectAttempts(int p_count);
  int ChannelsCount() const { return config_.ChannelsCount; }
  void ChannelsCount(int p_count);
  const NetConfig& Config() const { return config_; }
  void Config(const NetConfig& p_config);
  // Test seam: hooks between the socket and the protocol for outgoing and incoming datagrams
  // (either may be null); none by default. Set while running, they replace the former ones at
  // once (what those still held is lost).
  void SetDatagramHooks(std::shared_ptr<IDatagramHook> p_outgoing, std::shared_ptr<IDatagramHook> p_incoming);

  // The connection keys an incoming request must carry, checked on the library's thread as the
  // request arrives (a wrong key is refused there and never reaches PollEvents or an existing
  // peer); empty refuses every request; unset (the default) hands every request to the listener.
  // Kept across Stop and Start.
  void AcceptedKeys(std::optional<std::vector<std::string>> p_keys);
  // Requests refused on arrival by their key since the manager started.
  std::uint64_t KeyRefusals() const;
  // A verify-only check over the payload of every unfragmented message from p_endpoint, run on
  // the library's thread before the message takes a sequence number or is acknowledged: false
  // drops it as if it never arrived. The one exception to "the library never calls application
  // code": the check must not touch anything the main thread uses (it keeps its own state).
  // Install it before connecting; null removes it. Kept until removed or the manager is destroyed.
  using MessageGate = std::function<bool(const std::uint8_t*, std::size_t)>;
  void SetMessageGate(const NetEndPoint& p_endpoint, MessageGate p_gate);

  // The other exception to the thread rule, beside the message gate's (here the library works on
  // the caller's thread, rather than application code on the library's): with this set, the
  // caller's PollEvents takes the datagrams off the socket itself, and the library's thread no
  // longer wakes for each one, only for its timers (time-outs, resends, pings), taking in what
  // waits before it acts on them, so a caller that pauses is neither timed out nor resent to in
  // vain. For a caller that polls every few milliseconds (the capture's 5 ms wake-ups): an ack
  // then costs no thread hop; acks to the peer go out at the next poll. Off by default.
  void CallerReceives(bool p_value);
  bool CallerReceives() const { return callerReceives_; }
  // How often the library's thread woke (a datagram, a due timer, a wake from Stop or a setting)
  // since Start.
  std::uint64_t ThreadWakeUps() const;

  // Ephemeral port, or the given one. False when already running or the socket cannot be opened.
  bool Start();
  bool Start(int p_port);
  bool IsRunning() const;
  int LocalPort() const;
  bool IPv6Enabled() const;
  // Tells every peer (Disconnect without data) unless p_sendDisconnects is false, then closes the
  // socket. No events follow, queued ones are dropped. Safe to call from inside a callback.
  void Stop() { Stop(true); }
  void Stop(bool p_sendDisconnects);

  // Connects with the key as the request's connection data (one string). Null when not running
  // or the data cannot be sent; an address that does not resolve gives a Disconnected peer and an
  // UnknownHost disconnect event.
  std::shared_ptr<NetPeer> Connect(std::string_view p_host, int p_port, std::string_view p_key);
  std::shared_ptr<NetPeer> Connect(std::string_view p_host, int p_port, const NetDataWriter& p_connectionData);

  // Delivers every queued event to the listener, on the calling thread.
  void PollEvents();

  std::shared_ptr<NetPeer> FirstPeer() const;
  int ConnectedPeersCount() const;
  void GetPeers(std::vector<std::shared_ptr<NetPeer>>& p_peers, ConnectionState p_mask) const;
  void DisconnectPeer(const std::shared_ptr<NetPeer>& p_peer) const;
  void DisconnectAll() const;

  bool SendUnconnectedMessage(const NetDataWriter& p_data, const NetEndPoint& p_to) const;
  // To 255.255.255.255 and, with IPv6, ff02::1 on p_port.
  bool SendBroadcast(const NetDataWriter& p_data, int p_port) const;

 private:
  struct Core;
  void ApplyConfig();

  INetEventListener* listener_;
  NetConfig config_;
  std::shared_ptr<IDatagramHook> outgoing_;
  std::shared_ptr<IDatagramHook> incoming_;
  std::optional<std::vector<std::string>> acceptedKeys_;
  std::map<NetEndPoint, MessageGate> gates_;
  bool callerReceives_ = false;
  std::shared_ptr<Core> core_;  // PollEvents keeps it alive if a callback stops or destroys us
};

}  // namespace Net
