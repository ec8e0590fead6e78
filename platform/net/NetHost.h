// The socket-less protocol core: one host's peer records and handshake logic. Datagrams come in
// through Receive, go out through the send function, and time comes from the clock function, so
// tests pump two hosts in memory on a manual clock; NetManager wraps it with a socket and a thread.
// Every public method takes the host's lock; events wait in a queue for PollEvents.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/NetEvent.h"
#include "platform/net/NetEvents.h"
#include "platform/net/NetPacket.h"
#include "platform/net/NetSettings.h"
#include "platform/net/RefusedRequests.h"

namespace Net {

class PeerRecord;

class NetHost {
 public:
  // Returns 0, or the errno of a failed send.
  using SendFunction = std::function<int(const NetEndPoint&, const std::uint8_t*, std::size_t)>;
  // Monotonic microseconds.
  using ClockFunction = std::function<std::int64_t()>;
  // Optional: several datagrams to one endpoint in one call (one system call on Linux).
  struct DatagramView {
    const std::uint8_t* data;
    std::size_t size;
    int error;  // set by the function: 0 or errno
  };
  using SendManyFunction = std::function<void(const NetEndPoint&, DatagramView*, std::size_t)>;

  // p_utcTicksAtZero: UTC clock (100-ns ticks since 0001-01-01) when the clock reads 0.
  NetHost(const NetConfig& p_config, SendFunction p_send, ClockFunction p_clock, std::int64_t p_utcTicksAtZero);
  ~NetHost();
  NetHost(const NetHost&) = delete;
  NetHost& operator=(const NetHost&) = delete;

  // Holds the host's lock for one operation. When it ends, the datagrams the operation produced
  // are handed to the send function with the lock released, so a socket call on one thread never
  // blocks the other; an application's operation then also tells the wake listener when the next
  // due time moved.
  class Scope {
   public:
    enum Caller { kApplication, kLoop };
    explicit Scope(NetHost& p_host, Caller p_caller = kApplication);
    Scope(NetHost& p_host, std::unique_lock<std::mutex>&& p_lock);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    NetHost& host_;
    std::unique_lock<std::mutex> lock_;
    Caller caller_ = kApplication;
  };

  // UTC clock in ticks for a real host (system clock), matched to a steady clock reading.
  static std::int64_t UtcTicksAtZero(std::int64_t p_steadyNowUs);

  // The loop's side: datagrams in, then one flush per poll, then the tick when it is due.
  void Receive(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size);
  // Flushes every record that received channel traffic since the last call: one ack per channel
  // for whatever one poll of the socket brought; under a burst every few packets or a fraction
  // of a millisecond (a record left waiting is due by NextFlushDueUs).
  void FlushReceived();
  std::optional<std::int64_t> NextFlushDueUs() const;
  // One logic tick, whether or not anything is due (the in-memory tests tick on a fixed period).
  void Update();
  // The tick only when some timer is due (a resend, a ping, a time-out, a repeat); true when it ran.
  bool UpdateIfDue();
  // When the host next has work of its own: the earliest due timer, or a record waiting for its
  // flush. None when nothing waits: an idle host with no peers sleeps until a datagram comes.
  std::optional<std::int64_t> NextDueUs() const;
  // The thread that runs the host sleeps until the next due time; the listener hears that time
  // (none: nothing waits) whenever it changed, under the host's lock and from any thread, after
  // the application's operations and when ScheduleWake is called. Set before the host is used.
  using WakeListener = std::function<void(std::optional<std::int64_t>)>;
  void SetWakeListener(WakeListener p_listener);
  void ScheduleWake();
  // The listener's timer fired and is armed no more: the next ScheduleWake tells it again.
  void ForgetAnnouncedWake();
  // Null when the endpoint cannot be used; an existing live record's handle when there is one.
  std::shared_ptr<NetPeer> Connect(const NetEndPoint& p_endpoint, const std::uint8_t* p_data, std::size_t p_size);
  // A handle that is already disconnected with UnknownHost, and its event.
  std::shared_ptr<NetPeer> FailUnresolved(const NetEndPoint& p_endpoint);
  // Tells every live peer (unless p_notify is false), then forgets all records and events.
  void Stop(bool p_notify);
  void PollEvents(INetEventListener& p_listener);
  // A socket error outside any send (receive side); p_from may be null.
  void ReportError(const NetEndPoint* p_from, int p_error);
  // An ICMP error about a datagram sent to p_to. A peer still connecting to a closed port
  // (ECONNREFUSED, twice: a game may be opening it just then) fails with that error; a
  // connected link goes by its own time-out, and other errors are left to the connect attempts.
  void ReportUnreachable(const NetEndPoint& p_to, int p_error);
  // UnconnectedMessage (8) or Broadcast (14) with a payload, sent at once (without the lock).
  bool SendUnconnected(const NetEndPoint& p_to, std::uint8_t p_property, const std::uint8_t* p_data,
                       std::size_t p_size);
  void Log(NetLogLevel p_level, std::string p_text);

  std::shared_ptr<NetPeer> FirstPeer() const;
  int ConnectedPeersCount() const;
  void GetPeers(std::vector<std::shared_ptr<NetPeer>>& p_peers, ConnectionState p_mask) const;
  std::size_t RecordCount() const;
  // Endpoints remembered as refused (they hold no record).
  std::size_t RefusedCount() const;
  std::size_t QueuedEventCount() const;
  NetConfig Config() const;
  void Config(const NetConfig& p_config);
  const std::shared_ptr<HostLink>& Link() const { return link_; }
  // The connection keys a request must carry to be considered at all, checked as it arrives on
  // the library's thread: a request whose data does not start with one of these strings is
  // refused there, never takes an undecided slot and never touches an existing record (a forged
  // request cannot replace a connected peer). Empty: every request is refused. Unset (the
  // default): every request goes to the application, as the protocol has it.
  void AcceptedKeys(std::optional<std::vector<std::string>> p_keys);
  // Requests refused on arrival by their key, since the host was made.
  std::uint64_t KeyRefusals() const;
  // A verify-only check that the application installs for an endpoint (before it connects, or
  // as it accepts): it gets the payload of every unfragmented message from that peer, before
  // the message takes a sequence number or is acknowledged, and false drops the message. It runs
  // on the library's thread, under the host's lock; null removes it.
  using MessageGate = std::function<bool(const std::uint8_t*, std::size_t)>;
  void SetMessageGate(const NetEndPoint& p_endpoint, MessageGate p_gate);
  // Set before the host is used.
  void SetSendMany(SendManyFunction p_sendMany) { sendMany_ = std::move(p_sendMany); }

  // --- Used inside a Scope (lock held): by handles (NetPeer, ConnectionRequest) and records. ---
  bool SendLocked(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size, DeliveryMethod p_method);
  void DisconnectLocked(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size);
  std::shared_ptr<NetPeer> AcceptLocked(ConnectionRequest& p_request);
  void RejectLocked(ConnectionRequest& p_request, const std::uint8_t* p_data, std::size_t p_size);

  const NetConfig& Settings() const { return config_; }
  // The clock as the current operation read it, and the UTC clock in ticks.
  std::int64_t NowUs() const { return nowUs_; }
  std::int64_t UtcTicks() const { return utcTicksAtZero_ + nowUs_ * 10; }
  PacketPool& Pool() { return pool_; }
  // Queues one datagram; it leaves when the current Scope ends. EMSGSIZE for an impossible size.
  int SendDatagram(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size);
  bool CanQueueData() const;
  void QueueReceive(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size, DeliveryMethod p_method);
  void QueueReceive(PeerRecord& p_record, std::vector<std::uint8_t>&& p_message, DeliveryMethod p_method);
  std::vector<std::uint8_t> TakeBuffer();
  void ReturnBuffer(std::vector<std::uint8_t>&& p_buffer);
  void DropNotice(const char* p_what);
  void QueueLatency(PeerRecord& p_record, int p_latencyMs);
  void LogLocked(NetLogLevel p_level, std::string p_text);

 private:
  using RecordPtr = std::shared_ptr<PeerRecord>;

  // Datagrams produced under the lock, sent after it: bytes back to back, endpoints deduplicated
  // when consecutive.
  struct Outbox {
    struct Entry {
      std::uint32_t endpoint;
      std::uint32_t offset;
      std::uint32_t size;
    };
    std::vector<NetEndPoint> endpoints;
    std::vector<Entry> entries;
    std::vector<std::uint8_t> bytes;
    void Clear() {
      endpoints.clear();
      entries.clear();
      bytes.clear();
    }
  };
  struct SendFailure {
    NetEndPoint to;
    int error = 0;
    std::uint8_t property = 0;
  };
  // What one Transmit works on with the lock released. Owned by the host and lent to one caller at
  // a time, so two threads can transmit at once and a host torn down during static destruction
  // (after the thread's own storage is gone) still has its buffers.
  struct TransmitScratch {
    Outbox sending;
    std::vector<SendFailure> failures;
    std::vector<DatagramView> views;
  };
  void Transmit(std::unique_lock<std::mutex>& p_lock);
  void ApplySendFailure(const NetEndPoint& p_to, int p_error, std::uint8_t p_property);

  void Tick();
  std::int64_t NextDueLocked() const;
  std::int64_t NextFlushDueLocked() const;
  std::int64_t NextTickDueLocked() const;
  void ScheduleWakeLocked();
  void ReceiveLocked(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size);
  void HandleConnectRequest(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size,
                            RecordPtr p_record);  // held: the record may leave the table meanwhile
  void HandleConnectAccept(const std::uint8_t* p_data, std::size_t p_size, PeerRecord* p_record);
  void HandleDisconnect(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size,
                        PeerRecord* p_record);
  void HandlePeerNotFound(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size,
                          PeerRecord* p_record);
  bool KeyAccepted(const std::uint8_t* p_data, std::size_t p_size) const;
  void RefuseOnArrival(const NetEndPoint& p_from, std::int64_t p_connectTime, std::uint8_t p_connectionNumber,
                       std::size_t p_dataHash, bool p_hasRecord);
  void NewIncomingRecord(const NetEndPoint& p_from, std::int64_t p_connectTime, std::uint8_t p_connectionNumber,
                         const std::uint8_t* p_data, std::size_t p_size);
  void RaiseRequest(PeerRecord& p_record, ConnectionRequestType p_type, std::int64_t p_connectTime,
                    std::uint8_t p_connectionNumber, const std::uint8_t* p_data, std::size_t p_size);
  RecordPtr CreateRecord(const NetEndPoint& p_endpoint, ConnectionState p_state, std::int64_t p_connectTime,
                         std::uint8_t p_connectionNumber);
  void RemoveRecord(const NetEndPoint& p_endpoint);
  PeerRecord* Find(const NetEndPoint& p_endpoint) const;
  // A forced close: Disconnected at once, a disconnect event when the application knows the peer.
  void Close(PeerRecord& p_record, DisconnectReason p_reason, const std::uint8_t* p_data = nullptr,
             std::size_t p_size = 0, int p_socketError = 0);
  void SendConnectAccept(PeerRecord& p_record);
  void StartShutdown(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size);
  void BuildDisconnect(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size);
  void HandleSendErrors(PeerRecord& p_record);
  void FlushRecord(PeerRecord& p_record);
  void PushEvent(NetEvent&& p_event);
  void Dispatch(NetEvent& p_event, INetEventListener& p_listener);
  std::int64_t NextConnectTime();
  int PendingRequestCount() const;

  NetConfig config_;
  SendFunction send_;
  SendManyFunction sendMany_;
  ClockFunction clock_;
  std::int64_t utcTicksAtZero_;
  std::int64_t nowUs_ = 0;
  WakeListener wakeListener_;
  std::int64_t announcedDueUs_ = -1;  // what the listener last heard (kNeverUs: none)
  std::shared_ptr<HostLink> link_;
  Outbox outbox_;
  std::vector<std::unique_ptr<TransmitScratch>> spareScratch_;  // one per thread that transmitted at once

  PacketPool pool_;  // before the records, whose packets return to it
  std::unordered_map<NetEndPoint, RecordPtr> records_;
  std::list<RecordPtr> recordOrder_;  // oldest first, for FirstPeer
  RefusedRequests refusals_;
  std::optional<std::vector<std::string>> acceptedKeys_;
  std::uint64_t keyRefusals_ = 0;
  std::unordered_map<NetEndPoint, MessageGate> gates_;
  int nextPeerId_ = 0;

  std::vector<NetEvent> events_;
  std::vector<NetEvent> spareEvents_;
  std::atomic<bool> hasEvents_{false};  // lets PollEvents skip the lock when nothing waits
  std::size_t queuedReceiveBytes_ = 0;
  std::size_t queuedLogLines_ = 0;
  std::vector<std::vector<std::uint8_t>> bufferPool_;
  std::uint64_t stopCount_ = 0;

  std::int64_t dropWindowStartUs_ = 0;
  int dropsInWindow_ = 0;
};

}  // namespace Net
