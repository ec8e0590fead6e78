// The protocol core: datagram entry, logic tick, event queue and queries.
#include "platform/net/NetHost.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

#include "platform/net/PeerRecord.h"

namespace Net {

using namespace Protocol;

namespace {

// Runs the protocol for all peers: datagrams and ticks change the peer records under one mutex,
// and the results collect as events for the application and as datagrams in outbox_. Receiving,
// ticking and the application's handles work inside a Scope, which locks, reads the clock into
// nowUs_ and on its end sends the outbox with the mutex released. Methods ending in Locked, like
// Tick and the flush helpers, rely on the caller holding that mutex. Records sit in a map for
// lookup and in a list for walking, so both must change together.
NetConfig Sanitized(NetConfig p_config) {
  p_config.ChannelsCount = std::clamp(p_config.ChannelsCount, 1, 64);
  // Intervals are milliseconds and at least 1: with 0 the next tick would be due at the moment of
  // the last one, and a loop sleeping until then would spin.
  p_config.UpdateTime = std::max(p_config.UpdateTime, 1);
  p_config.PingInterval = std::max(p_config.PingInterval, 1);
  p_config.DisconnectTimeout = std::max(p_config.DisconnectTimeout, 1);
  p_config.ReconnectDelay = std::max(p_config.ReconnectDelay, 1);
  // Zero is allowed and means no repeats: the first reconnect delay that runs out closes the
  // record.
  p_config.MaxConnectAttempts = std::max(p_config.MaxConnectAttempts, 0);
  p_config.ShutdownRepeatDelay = std::max(p_config.ShutdownRepeatDelay, 1);
  p_config.MtuCheckInterval = std::max(p_config.MtuCheckInterval, 1);
  p_config.FirstSendHoldTime = std::max(p_config.FirstSendHoldTime, 0);
  p_config.MaxAssembliesPerPeer = std::max(p_config.MaxAssembliesPerPeer, 1);
  p_config.MaxPendingRequests = std::max(p_config.MaxPendingRequests, 1);
  p_config.MaxPeers = std::max(p_config.MaxPeers, 1);
  p_config.MaxRefusedEndpoints = std::max(p_config.MaxRefusedEndpoints, 1);
  return p_config;
}

// Ack batching under a burst: a record that received data again within this long of its last
// flush waits for this many packets or this long, so a burst is acknowledged every few packets
// rather than datagram by datagram; a stream's frames, milliseconds apart, are acknowledged at
// once, in one flush per poll.
constexpr int kAckBatchPackets = 8;
// Microseconds, used both for the decision to flush and for the wake time. If the two differed,
// the loop could wake and find nothing to flush yet.
constexpr std::int64_t kAckDelayUs = 250;

}  // namespace

NetHost::NetHost(const NetConfig& p_config, SendFunction p_send, ClockFunction p_clock, std::int64_t p_utcTicksAtZero)
    : config_(Sanitized(p_config)),
      send_(std::move(p_send)),
      clock_(std::move(p_clock)),
      utcTicksAtZero_(p_utcTicksAtZero),
      nowUs_(clock_()),
      link_(std::make_shared<HostLink>()),
      refusals_(static_cast<std::size_t>(config_.MaxRefusedEndpoints)),
      dropWindowStartUs_(nowUs_ - 1'000'000) {
  // Handles reach the host only through this pointer, so the object must stay at its address.
  link_->host = this;
}

NetHost::~NetHost() {
  std::lock_guard<std::mutex> lock(link_->mutex);
  // Under the mutex, a handle call already in progress finishes first and a later one finds null.
  // Nothing is transmitted here; telling the peers is the job of Stop.
  link_->host = nullptr;
  for (auto& record : recordOrder_) record->SetState(ConnectionState::Disconnected);
  records_.clear();
  recordOrder_.clear();
}

std::int64_t NetHost::UtcTicksAtZero(std::int64_t p_steadyNowUs) {
  const auto unixUs =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // One microsecond is ten ticks. With Unix time at 5,000,000 us and the steady clock at 2,000,000
  // us, the steady zero lies 30,000,000 ticks after the Unix epoch.
  return (static_cast<std::int64_t>(unixUs) - p_steadyNowUs) * 10 + kUnixEpochTicks;
}

void NetHost::Receive(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size) {
  Scope scope(*this, Scope::kLoop);
  ReceiveLocked(p_from, p_data, p_size);
}

// Checks length and kind before anything past the first byte is read, so the handlers below can
// count on the minimum size for their kind.
void NetHost::ReceiveLocked(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size) {
  if (p_data == nullptr || p_size == 0) return DropNotice("empty datagram");
  if (p_size > static_cast<std::size_t>(kMaxDatagram)) return DropNotice("datagram larger than 1432 bytes");
  const std::uint8_t property = PropertyOf(p_data[0]);
  if (property > kLastValidProperty) return DropNotice("unknown packet kind");
  const std::size_t header = HeaderSize(property);
  // A fragmented channeled datagram needs 4 + 6 = 10 bytes; one of 9 is dropped.
  if (p_size < header || (IsFragmented(p_data[0]) && p_size < header + kFragmentHeaderSize)) {
    return DropNotice("truncated header");
  }

  auto found = records_.find(p_from);
  // A counted reference, so the record outlives a handler that takes it out of the map.
  RecordPtr record = found == records_.end() ? nullptr : found->second;
  switch (property) {
    case PeerNotFound:
      HandlePeerNotFound(p_from, p_data, p_size, record.get());
      break;
    case Broadcast:
    case UnconnectedMessage: {
      const bool enabled = property == Broadcast ? config_.BroadcastReceiveEnabled : config_.UnconnectedMessagesEnabled;
      // Dropped without an answer when the kind is switched off or the queue has no room for more
      // data.
      if (!enabled || !CanQueueData()) break;
      NetEvent event;
      event.type = NetEventType::ReceiveUnconnected;
      event.endpoint = p_from;
      event.unconnectedType = property == Broadcast ? UnconnectedMessageType::Broadcast : UnconnectedMessageType::Basic;
      event.data = TakeBuffer();
      event.data.assign(p_data + 1, p_data + p_size);
      queuedReceiveBytes_ += p_size;
      PushEvent(std::move(event));
      break;
    }
    case NatIntroductionRequest:
    case NatIntroduction:
    case NatPunchMessage:
      break;  // NAT punching is not used on a LAN
    case InvalidProtocol:
      // Only an attempt still in progress can fail this way; a stray datagram of this kind leaves
      // an established link alone.
      if (record && record->State() == ConnectionState::Connecting) Close(*record, DisconnectReason::InvalidProtocol);
      break;
    case Disconnect:
      HandleDisconnect(p_from, p_data, p_size, record.get());
      break;
    case ConnectAccept:
      HandleConnectAccept(p_data, p_size, record.get());
      break;
    case ConnectRequest:
      HandleConnectRequest(p_from, p_data, p_size, record);
      break;
    default:
      if (record) {
        record->ProcessPacket(p_data, p_size, false);
        // Answers made while processing may have left a send error on the record, and this is
        // where it takes effect.
        HandleSendErrors(*record);
      } else if (property == ShutdownOk && refusals_.Find(p_from) != nullptr) {
        refusals_.Remove(p_from);  // the client heard its refusal
      } else {
        // The sender believes in a connection this host does not have; one byte tells it so.
        const std::uint8_t notFound = PeerNotFound;
        SendDatagram(p_from, &notFound, 1);
      }
      break;
  }
}

void NetHost::FlushReceived() {
  Scope scope(*this, Scope::kLoop);
  // One flush per record and poll: what arrived together is acknowledged together.
  for (auto& record : recordOrder_) {
    if (!record->dirty) continue;
    // With the last flush at 1,000,000 us, three packets at 1,000,100 wait until 1,000,250. An
    // eighth packet or an arriving acknowledgement flushes at once.
    if (record->ackArrived || record->packetsSinceFlush >= kAckBatchPackets ||
        nowUs_ - record->lastFlushUs >= kAckDelayUs) {
      FlushRecord(*record);
    }
  }
}

std::optional<std::int64_t> NetHost::NextFlushDueUs() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  const std::int64_t due = NextFlushDueLocked();
  return due == kNeverUs ? std::nullopt : std::optional<std::int64_t>(due);
}

std::int64_t NetHost::NextFlushDueLocked() const {
  std::int64_t due = kNeverUs;
  for (const auto& record : recordOrder_) {
    // The earliest moment at which the delay test in FlushReceived holds for this record.
    if (record->dirty) due = std::min(due, record->lastFlushUs + kAckDelayUs);
  }
  return due;
}

void NetHost::Update() {
  Scope scope(*this, Scope::kLoop);
  Tick();
}

bool NetHost::UpdateIfDue() {
  Scope scope(*this, Scope::kLoop);
  // An early wake changes nothing; the timers catch up later because each record remembers its own
  // last tick.
  if (nowUs_ < NextTickDueLocked()) return false;
  Tick();
  return true;
}

std::optional<std::int64_t> NetHost::NextDueUs() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  const std::int64_t due = NextDueLocked();
  return due == kNeverUs ? std::nullopt : std::optional<std::int64_t>(due);
}

std::int64_t NetHost::NextDueLocked() const { return std::min(NextTickDueLocked(), NextFlushDueLocked()); }

// Predicts when Tick would next find something to do. Its terms mirror the conditions there, so a
// changed comparison or timer in one place needs the same change in the other.
std::int64_t NetHost::NextTickDueLocked() const {
  // Widened before multiplying: as a 32-bit int the product would overflow above 2,147,483 ms.
  const std::int64_t timeoutUs = static_cast<std::int64_t>(config_.DisconnectTimeout) * 1000;
  const std::int64_t updateUs = static_cast<std::int64_t>(config_.UpdateTime) * 1000;
  std::int64_t due = refusals_.NextExpiryUs(timeoutUs);
  for (const RecordPtr& keep : recordOrder_) {
    const PeerRecord& record = *keep;
    // Every state but Connecting ends after a silence (a close, the end of a shutdown, a purge).
    if (record.State() != ConnectionState::Connecting) due = std::min(due, record.idleSinceUs + timeoutUs + 1);
    switch (record.State()) {
      case ConnectionState::Connected:
        due = std::min(due, record.NextTimerDueUs(record.tickedUs + updateUs));
        break;
      case ConnectionState::Connecting:
        // The extra microsecond matches the strict comparison in Tick. With a delay of 500 ms and
        // 200,000 us already counted, the repeat is due 300,001 us after the last tick.
        due = std::min(due, record.tickedUs + static_cast<std::int64_t>(config_.ReconnectDelay) * 1000 -
                                record.connectTimerUs + 1);
        break;
      case ConnectionState::ShuttingDown:
        // No extra microsecond, as Tick repeats a Disconnect as soon as the delay is reached.
        due = std::min(due, record.tickedUs + static_cast<std::int64_t>(config_.ShutdownRepeatDelay) * 1000 -
                                record.shutdownTimerUs);
        break;
      default:
        break;
    }
  }
  return due;
}

void NetHost::SetWakeListener(WakeListener p_listener) {
  std::lock_guard<std::mutex> lock(link_->mutex);
  wakeListener_ = std::move(p_listener);
  // -1 marks that nothing is announced, so the new listener hears the due time even if it has not
  // changed.
  announcedDueUs_ = -1;
}

void NetHost::ScheduleWake() {
  std::lock_guard<std::mutex> lock(link_->mutex);
  ScheduleWakeLocked();
}

void NetHost::ForgetAnnouncedWake() {
  std::lock_guard<std::mutex> lock(link_->mutex);
  announcedDueUs_ = -1;
}

// The listener is called with the mutex held. It must not call a method of the host that locks,
// because the mutex is not recursive.
void NetHost::ScheduleWakeLocked() {
  if (!wakeListener_) return;
  const std::int64_t due = NextDueLocked();
  if (due == announcedDueUs_) return;
  announcedDueUs_ = due;
  wakeListener_(due == kNeverUs ? std::nullopt : std::optional<std::int64_t>(due));
}

void NetHost::Tick() {
  const std::int64_t timeoutUs = static_cast<std::int64_t>(config_.DisconnectTimeout) * 1000;
  // Removal waits until the loop is over, since erasing from recordOrder_ would invalidate the
  // iteration.
  std::vector<NetEndPoint> purge;
  for (const RecordPtr& keep : recordOrder_) {
    PeerRecord& record = *keep;
    // Never negative, so that a timer cannot run backwards.
    const std::int64_t elapsed = std::max<std::int64_t>(nowUs_ - record.tickedUs, 0);
    record.tickedUs = nowUs_;
    switch (record.State()) {
      case ConnectionState::Connected:
        if (record.IdleUs() > timeoutUs) {
          // The silence with "port unreachable" answers to it: the peer's port closed.
          Close(record, DisconnectReason::Timeout, nullptr, 0, record.portClosedSinceHeard ? ECONNREFUSED : 0);
          break;
        }
        // A port that answers "unreachable" since the peer was last heard is not a peer that still
        // answers: the silence time-out closes that link with the port's reason.
        if (config_.UnackedDataWatchdog && !record.portClosedSinceHeard && record.OldestUnackedAgeUs() > timeoutUs) {
          LogLocked(NetLogLevel::Warning, "[NetManager] " + record.EndPoint().ToString() +
                                              " acknowledges nothing while still answering: closing the link");
          Close(record, DisconnectReason::Timeout);
          break;
        }
        record.TickConnected(elapsed);
        record.ExpireAssemblies();
        // Last, so that whatever the two calls above made ready leaves in the same tick.
        FlushRecord(record);
        break;
      case ConnectionState::Connecting:
        record.connectTimerUs += elapsed;
        if (record.connectTimerUs > static_cast<std::int64_t>(config_.ReconnectDelay) * 1000) {
          // Set to zero rather than reduced by the delay: a tick that comes very late sends one
          // repeat, not a burst.
          record.connectTimerUs = 0;
          // Counting from 0 with MaxConnectAttempts 2, the first two expiries repeat the request
          // and the third closes the record.
          if (++record.connectAttempts > config_.MaxConnectAttempts) {
            Close(record, DisconnectReason::ConnectionFailed);
          } else {
            record.SendAlone(record.connectRequestPacket.data(), record.connectRequestPacket.size());
            HandleSendErrors(record);
          }
        }
        break;
      case ConnectionState::ShuttingDown:
        if (record.IdleUs() > timeoutUs) {
          record.SetState(ConnectionState::Disconnected);
          break;
        }
        record.shutdownTimerUs += elapsed;
        if (record.shutdownTimerUs >= static_cast<std::int64_t>(config_.ShutdownRepeatDelay) * 1000) {
          record.shutdownTimerUs = 0;
          record.SendAlone(record.disconnectPacket.data(), record.disconnectPacket.size());
          // An error of this repeat is discarded; the ShutdownOk, a further repeat or the silence
          // time-out settles the shutdown.
          record.pendingSendError = 0;
        }
        break;
      case ConnectionState::AwaitingDecision:
      case ConnectionState::Disconnected:
      case ConnectionState::Any:
        // An undecided request expires like a silent peer: an acceptance this late would time out
        // at once anyway, and the endpoint must not stay blocked.
        if (record.IdleUs() > timeoutUs) purge.push_back(record.EndPoint());
        break;
    }
  }
  for (const NetEndPoint& endpoint : purge) RemoveRecord(endpoint);
  refusals_.Expire(nowUs_, timeoutUs);
}

void NetHost::FlushRecord(PeerRecord& p_record) {
  p_record.Flush();
  HandleSendErrors(p_record);
}

void NetHost::HandleSendErrors(PeerRecord& p_record) {
  const int error = p_record.pendingSendError;
  if (error == 0) return;
  // Cleared before acting, so that one failure is not handled twice.
  p_record.pendingSendError = 0;
  if (p_record.State() == ConnectionState::Disconnected) return;
  // The application gets the error event ahead of the close. Errors in neither group, such as
  // ENOBUFS, leave the link as it is.
  if (error == EHOSTUNREACH || error == ENETUNREACH) {
    NetEvent event;
    event.type = NetEventType::Error;
    event.endpoint = p_record.EndPoint();
    event.socketError = error;
    PushEvent(std::move(event));
    Close(p_record, DisconnectReason::HostUnreachable, nullptr, 0, error);
  } else if (error == ECONNRESET || error == ECONNREFUSED) {
    Close(p_record, DisconnectReason::RemoteClose, nullptr, 0, error);
  }
}

// Only queues. Zero means accepted for sending; a failure of the socket arrives later through
// ApplySendFailure.
int NetHost::SendDatagram(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) {
  if (p_size == 0 || p_size > static_cast<std::size_t>(kMaxDatagram)) return EMSGSIZE;
  // Neighbouring datagrams to one endpoint share an entry: A, A, B, A stores the endpoints A, B, A
  // and the indices 0, 0, 1, 2.
  if (outbox_.endpoints.empty() || outbox_.endpoints.back() != p_to) outbox_.endpoints.push_back(p_to);
  // An offset instead of a pointer, because the byte vector may move as it grows.
  const auto offset = static_cast<std::uint32_t>(outbox_.bytes.size());
  outbox_.bytes.insert(outbox_.bytes.end(), p_data, p_data + p_size);
  outbox_.entries.push_back(
      {static_cast<std::uint32_t>(outbox_.endpoints.size() - 1), offset, static_cast<std::uint32_t>(p_size)});
  return 0;
}

NetHost::Scope::Scope(NetHost& p_host, Caller p_caller) : host_(p_host), lock_(p_host.link_->mutex), caller_(p_caller) {
  // Read after locking, since nowUs_ is shared; one value then serves the whole operation.
  host_.nowUs_ = host_.clock_();
}

NetHost::Scope::Scope(NetHost& p_host, std::unique_lock<std::mutex>&& p_lock)
    : host_(p_host), lock_(std::move(p_lock)) {
  // The lock handed over must already hold this host's mutex.
  host_.nowUs_ = host_.clock_();
}

NetHost::Scope::~Scope() {
  // Returns with the mutex held again, which announcing the wake time requires.
  host_.Transmit(lock_);
  // The application may have made work due sooner (a send's resend, a connect's repeat): the
  // loop's thread, asleep until its own due time, hears of it. The loop tells itself.
  if (caller_ == kApplication) host_.ScheduleWakeLocked();
}

void NetHost::Transmit(std::unique_lock<std::mutex>& p_lock) {
  if (outbox_.entries.empty()) return;
  // Copied rather than swapped: a swap would hand the outbox's capacity away, so that it kept
  // growing buffers again; copying into the scratch's kept capacity allocates nothing.
  std::unique_ptr<TransmitScratch> scratch;
  // The mutex is open during the socket calls, so several threads can be sending at once and each
  // needs a scratch of its own.
  if (spareScratch_.empty()) {
    scratch = std::make_unique<TransmitScratch>();
  } else {
    scratch = std::move(spareScratch_.back());
    spareScratch_.pop_back();
  }
  Outbox& sending = scratch->sending;
  std::vector<SendFailure>& failures = scratch->failures;
  std::vector<DatagramView>& views = scratch->views;
  // A failure handled below may queue more (rarely); a second round sends it.
  for (int round = 0; round < 2 && !outbox_.entries.empty(); ++round) {
    sending.endpoints.assign(outbox_.endpoints.begin(), outbox_.endpoints.end());
    sending.entries.assign(outbox_.entries.begin(), outbox_.entries.end());
    sending.bytes.assign(outbox_.bytes.begin(), outbox_.bytes.end());
    // Emptied before the mutex opens, or another thread could send the same datagrams again.
    outbox_.Clear();
    failures.clear();
    p_lock.unlock();
    for (std::size_t first = 0; first < sending.entries.size();) {
      // A run of datagrams to one endpoint goes out together.
      const std::uint32_t endpoint = sending.entries[first].endpoint;
      std::size_t end = first;
      views.clear();
      // Entries for A, A, B make one batch of two and one of one. Only neighbours are joined,
      // which keeps the queued order.
      while (end < sending.entries.size() && sending.entries[end].endpoint == endpoint) {
        const Outbox::Entry& entry = sending.entries[end++];
        // The views point into the scratch, whose bytes stay unchanged until the next round.
        views.push_back({sending.bytes.data() + entry.offset, entry.size, 0});
      }
      const NetEndPoint& to = sending.endpoints[endpoint];
      if (sendMany_) {
        sendMany_(to, views.data(), views.size());
      } else {
        for (DatagramView& view : views) view.error = send_ ? send_(to, view.data, view.size) : 0;
      }
      for (const DatagramView& view : views) {
        // Records may change or vanish while the mutex is open, so a failure remembers the
        // endpoint and the kind, not a record.
        if (view.error != 0) failures.push_back({to, view.error, PropertyOf(view.data[0])});
      }
      first = end;
    }
    p_lock.lock();
    for (const SendFailure& failure : failures) ApplySendFailure(failure.to, failure.error, failure.property);
  }
  // Goes back under the mutex with its capacity kept. Datagrams queued by the second round's
  // failures stay in the outbox for the next scope.
  spareScratch_.push_back(std::move(scratch));
}

void NetHost::ApplySendFailure(const NetEndPoint& p_to, int p_error, std::uint8_t p_property) {
  // Looked up afresh; a failure for an endpoint without a record is dropped.
  PeerRecord* record = Find(p_to);
  if (record == nullptr) return;
  if (p_property == MtuCheck) {
    record->StopMtuDiscovery();  // the probe does not fit the path
    return;
  }
  // The first error wins if one is already waiting.
  if (record->pendingSendError == 0) record->pendingSendError = p_error;
  HandleSendErrors(*record);
}

// Bypasses the outbox and the mutex, so the result is that of the send itself. send_ can therefore
// run on several threads at once.
bool NetHost::SendUnconnected(const NetEndPoint& p_to, std::uint8_t p_property, const std::uint8_t* p_data,
                              std::size_t p_size) {
  // The property byte takes one of the 1432 bytes, which leaves 1431 for the payload.
  if (p_size + 1 > static_cast<std::size_t>(kMaxDatagram) || (p_size > 0 && p_data == nullptr)) return false;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): sent as far as written
  std::array<std::uint8_t, kMaxDatagram> packet;
  packet[0] = p_property;
  if (p_size > 0) std::memcpy(packet.data() + 1, p_data, p_size);
  return (send_ ? send_(p_to, packet.data(), p_size + 1) : 0) == 0;
}

void NetHost::Stop(bool p_notify) {
  Scope scope(*this);
  for (const RecordPtr& record : recordOrder_) {
    const ConnectionState state = record->State();
    // A record that is shutting down has its Disconnect out already, and a closed one has nobody
    // to tell.
    if (p_notify && state != ConnectionState::ShuttingDown && state != ConnectionState::Disconnected) {
      BuildDisconnect(*record, nullptr, 0);
      record->SendAlone(record->disconnectPacket.data(), record->disconnectPacket.size());
    }
    record->SetState(ConnectionState::Disconnected);
    record->pendingRequest.reset();
  }
  // Queued datagrams carry their own bytes and endpoint, so the scope can still send them after
  // the records are gone.
  records_.clear();
  recordOrder_.clear();
  refusals_.Clear();
  for (NetEvent& event : events_) ReturnBuffer(std::move(event.data));
  // Events not yet delivered are discarded, and their buffers went back for reuse just before.
  events_.clear();
  hasEvents_.store(false, std::memory_order_relaxed);
  queuedReceiveBytes_ = 0;
  queuedLogLines_ = 0;
  ++stopCount_;
}

// The caller must hold the mutex and may use the pointer only while the record stays in the map.
PeerRecord* NetHost::Find(const NetEndPoint& p_endpoint) const {
  auto found = records_.find(p_endpoint);
  return found == records_.end() ? nullptr : found->second.get();
}

std::shared_ptr<NetPeer> NetHost::FirstPeer() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  for (const RecordPtr& record : recordOrder_) {
    if (record->visible) return record->Handle();
  }
  return nullptr;
}

int NetHost::ConnectedPeersCount() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  return static_cast<int>(std::count_if(recordOrder_.begin(), recordOrder_.end(), [](const RecordPtr& p_record) {
    return p_record->State() == ConnectionState::Connected;
  }));
}

void NetHost::GetPeers(std::vector<std::shared_ptr<NetPeer>>& p_peers, ConnectionState p_mask) const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  p_peers.clear();
  for (const RecordPtr& record : recordOrder_) {
    // Any is 2 | 4 | 8 = 14, so it selects a connecting peer (2) but neither an undecided (1) nor
    // a closed one (16).
    if (record->visible && HasAny(p_mask, record->State())) p_peers.push_back(record->Handle());
  }
}

std::size_t NetHost::RecordCount() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  return records_.size();
}

std::size_t NetHost::RefusedCount() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  return refusals_.Size();
}

std::size_t NetHost::QueuedEventCount() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  return events_.size();
}

NetConfig NetHost::Config() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  return config_;
}

void NetHost::Config(const NetConfig& p_config) {
  std::lock_guard<std::mutex> lock(link_->mutex);
  // Saved before the assignment overwrites it, to be put back if records exist.
  const int channels = config_.ChannelsCount;
  config_ = Sanitized(p_config);
  config_.ChannelsCount = records_.empty() ? config_.ChannelsCount : channels;  // fixed while records exist
  // The refusal list keeps its own limit and has to be told of the new one.
  refusals_.Capacity(static_cast<std::size_t>(config_.MaxRefusedEndpoints));
}

// Takes no lock, unlike the public counts, so the caller must already hold the mutex.
int NetHost::PendingRequestCount() const {
  return static_cast<int>(std::count_if(recordOrder_.begin(), recordOrder_.end(), [](const RecordPtr& p_record) {
    return p_record->State() == ConnectionState::AwaitingDecision;
  }));
}

}  // namespace Net
