// Settings of a host: the protocol's timers (defaults match the console) and the limits that
// keep a host safe from what strangers send.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Net {

struct NetConfig {
  // Protocol timers, milliseconds. Keep these at their defaults to talk to the console.
  int UpdateTime = 15;           // logic tick
  int PingInterval = 1000;       // keep-alive ping; the RTT average is reset every 3 pings
  int DisconnectTimeout = 5000;  // a silent peer is dropped after this long
  int ReconnectDelay = 500;      // the connect request is repeated after this long
  int MaxConnectAttempts = 10;   // repeats of the request before ConnectionFailed
  int ChannelsCount = 1;         // channels per delivery method (1..64); both sides must agree
  int ShutdownRepeatDelay = 300;
  int MtuCheckInterval = 1000;
  int MtuCheckAttempts = 4;

  bool BroadcastReceiveEnabled = false;
  bool UnconnectedMessagesEnabled = false;

  // Our own robustness, invisible on the wire.
  // Hold the first send on a channel until the remote has used it or this long has passed
  // since the connection came up, so the console never creates one channel twice.
  int FirstSendHoldTime = 250;
  // Close a link whose reliable data stays unacknowledged for DisconnectTimeout while other
  // traffic (pongs) keeps it alive.
  bool UnackedDataWatchdog = true;
  // Resend a reliable packet at once when an ack shows it lost (two packets sent after it have
  // arrived) instead of waiting for the resend delay; the console sees a repeat it already handles.
  bool FastResend = true;
  std::size_t MaxFragmentedMessageBytes = 1u << 20;  // bigger reassemblies are refused
  // An unordered channel can have a message in progress for every packet of its 64-packet window.
  int MaxAssembliesPerPeer = 160;
  std::size_t MaxAssemblyBytesPerPeer = 4u << 20;
  int AssemblyTimeout = 10000;  // an assembly that got no part for this long is dropped
  int MaxPendingRequests = 64;  // undecided incoming requests held at once
  int MaxPeers = 512;           // records of any state
  // Refused endpoints remembered (to answer a client's repeats) outside the peer records, so
  // refusals never hold a seat.
  int MaxRefusedEndpoints = 1024;
  // Received messages waiting for PollEvents; above this, data packets are dropped unacknowledged
  // (the sender repeats them) instead of queueing without bound.
  std::size_t MaxQueuedReceiveBytes = 16u << 20;
  std::size_t MaxQueuedEvents = 65536;
};

}  // namespace Net
