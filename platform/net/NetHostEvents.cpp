// The protocol core's event queue: what the library's threads leave for PollEvents, the pooled
// message buffers, log lines and the rate-limited notice about dropped datagrams.
#include <cerrno>

#include "platform/net/NetDebug.h"
#include "platform/net/NetHost.h"
#include "platform/net/PeerRecord.h"

namespace Net {

namespace {
// Together these two bound the idle memory kept for reuse: at most 256 buffers of at most 1 MiB
// capacity each, so 256 MiB in the worst case.
constexpr std::size_t kMaxPooledBuffers = 256;
constexpr std::size_t kMaxPooledBufferBytes = 1u << 20;
constexpr std::size_t kMaxQueuedLogLines = 256;
}  // namespace

// Takes the whole queue in one swap under the lock, then runs callbacks with the lock released, so
// a handler can call public methods that take the same non-recursive mutex. Events pushed
// meanwhile wait for the next call.
void NetHost::PollEvents(INetEventListener& p_listener) {
  if (!hasEvents_.load(std::memory_order_acquire)) return;
  std::vector<NetEvent> batch;
  std::uint64_t stopMark = 0;
  {
    std::lock_guard<std::mutex> lock(link_->mutex);
    hasEvents_.store(false, std::memory_order_relaxed);
    // The flag is read before locking, so another polling thread may have emptied the queue in
    // between.
    if (events_.empty()) return;
    batch.swap(events_);
    // The queue continues in the spare vector's storage, which saves regrowing it after each poll.
    events_.swap(spareEvents_);
    events_.clear();
    // The limits cover waiting events only; the batch being delivered no longer counts against
    // them.
    queuedReceiveBytes_ = 0;
    queuedLogLines_ = 0;
    stopMark = stopCount_;
  }
  for (NetEvent& event : batch) {
    {
      std::lock_guard<std::mutex> lock(link_->mutex);
      if (stopCount_ != stopMark) break;  // stopped from a callback: the rest is discarded
    }
    try {
      Dispatch(event, p_listener);
    } catch (const std::exception& exception) {
      NetDebug::Write(NetLogLevel::Error, std::string("[NetManager] an event handler threw: ") + exception.what());
    }
  }
  std::lock_guard<std::mutex> lock(link_->mutex);
  // This also runs after a stop, so undelivered payloads return to the pool too. Pointers handed
  // to callbacks stay valid until here.
  for (NetEvent& event : batch) ReturnBuffer(std::move(event.data));
  batch.clear();
  // Keeps the larger of the two storages for the next swap.
  if (spareEvents_.capacity() < batch.capacity()) spareEvents_.swap(batch);
}

void NetHost::Dispatch(NetEvent& p_event, INetEventListener& p_listener) {
  switch (p_event.type) {
    case NetEventType::Connect:
      p_listener.OnPeerConnected(p_event.peer);
      break;
    case NetEventType::Disconnect: {
      DisconnectInfo info;
      info.Reason = p_event.reason;
      info.SocketErrorCode = p_event.socketError;
      info.AdditionalData.SetSource(p_event.data.data(), p_event.data.size());
      p_listener.OnPeerDisconnected(p_event.peer, info);
      break;
    }
    case NetEventType::Receive: {
      NetDataReader reader(p_event.data.data(), p_event.data.size());
      p_listener.OnNetworkReceive(p_event.peer, reader, p_event.method);
      break;
    }
    case NetEventType::ReceiveUnconnected: {
      NetDataReader reader(p_event.data.data(), p_event.data.size());
      p_listener.OnNetworkReceiveUnconnected(p_event.endpoint, reader, p_event.unconnectedType);
      break;
    }
    case NetEventType::Error:
      p_listener.OnNetworkError(p_event.endpoint, p_event.socketError);
      break;
    case NetEventType::LatencyUpdate:
      p_listener.OnNetworkLatencyUpdate(p_event.peer, p_event.latency);
      break;
    case NetEventType::ConnectionRequest:
      p_listener.OnConnectionRequest(*p_event.request);
      break;
    case NetEventType::Log:
      NetDebug::Write(p_event.level, p_event.text);
      break;
  }
}

void NetHost::ReportError(const NetEndPoint* p_from, int p_error) {
  std::lock_guard<std::mutex> lock(link_->mutex);
  if (events_.size() >= config_.MaxQueuedEvents) return;
  NetEvent event;
  event.type = NetEventType::Error;
  // Without a sender the event carries a default endpoint.
  if (p_from != nullptr) event.endpoint = *p_from;
  event.socketError = p_error;
  PushEvent(std::move(event));
}

void NetHost::ReportUnreachable(const NetEndPoint& p_to, int p_error) {
  Scope scope(*this, Scope::kLoop);
  const auto found = records_.find(p_to);
  if (found == records_.end() || !found->second) return;
  PeerRecord& record = *found->second;
  // On a connected peer the refusal is only noted; the link stays up.
  if (record.State() == ConnectionState::Connected && p_error == ECONNREFUSED) record.portClosedSinceHeard = true;
  if (record.State() != ConnectionState::Connecting || p_error != ECONNREFUSED) return;
  if (++record.portUnreachable >= 2) Close(record, DisconnectReason::ConnectionFailed, nullptr, 0, ECONNREFUSED);
}

// Applies no limit itself, so callers check first. The lock must be held: PollEvents clears the
// flag under it, so a push after its swap sets the flag again and no event is stranded.
void NetHost::PushEvent(NetEvent&& p_event) {
  events_.push_back(std::move(p_event));
  hasEvents_.store(true, std::memory_order_release);
}

// Callers must ask before QueueReceive, which doesn't check. Message size isn't considered: with a
// limit of 1000 and 999 queued, a 500-byte message still enters and makes it 1500.
bool NetHost::CanQueueData() const {
  return queuedReceiveBytes_ < config_.MaxQueuedReceiveBytes && events_.size() < config_.MaxQueuedEvents;
}

void NetHost::QueueReceive(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size,
                           DeliveryMethod p_method) {
  std::vector<std::uint8_t> message = TakeBuffer();
  message.assign(p_data, p_data + p_size);
  QueueReceive(p_record, std::move(message), p_method);
}

void NetHost::QueueReceive(PeerRecord& p_record, std::vector<std::uint8_t>&& p_message, DeliveryMethod p_method) {
  NetEvent event;
  event.type = NetEventType::Receive;
  event.peer = p_record.Handle();
  event.method = p_method;
  // Counted before the move empties the vector. The extra one makes empty messages count too.
  queuedReceiveBytes_ += p_message.size() + 1;
  event.data = std::move(p_message);
  PushEvent(std::move(event));
}

void NetHost::QueueLatency(PeerRecord& p_record, int p_latencyMs) {
  if (events_.size() >= config_.MaxQueuedEvents) return;
  NetEvent event;
  event.type = NetEventType::LatencyUpdate;
  event.peer = p_record.Handle();
  event.latency = p_latencyMs;
  PushEvent(std::move(event));
}

std::vector<std::uint8_t> NetHost::TakeBuffer() {
  if (bufferPool_.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(bufferPool_.back());
  bufferPool_.pop_back();
  return buffer;
}

void NetHost::ReturnBuffer(std::vector<std::uint8_t>&& p_buffer) {
  // A buffer turned away here isn't moved from, so its owner frees it. Zero capacity is the case
  // for events without a payload.
  if (bufferPool_.size() >= kMaxPooledBuffers || p_buffer.capacity() > kMaxPooledBufferBytes ||
      p_buffer.capacity() == 0) {
    return;
  }
  p_buffer.clear();
  bufferPool_.push_back(std::move(p_buffer));
}

// For callers without the lock; code already holding it must use LogLocked or it would deadlock.
void NetHost::Log(NetLogLevel p_level, std::string p_text) {
  std::lock_guard<std::mutex> lock(link_->mutex);
  LogLocked(p_level, std::move(p_text));
}

void NetHost::LogLocked(NetLogLevel p_level, std::string p_text) {
  // Log lines have their own cap, yet still occupy places in the queue that CanQueueData measures.
  if (NetDebug::Logger() == nullptr || queuedLogLines_ >= kMaxQueuedLogLines) return;
  ++queuedLogLines_;
  NetEvent event;
  event.type = NetEventType::Log;
  event.level = p_level;
  event.text = std::move(p_text);
  PushEvent(std::move(event));
}

void NetHost::DropNotice(const char* p_what) {
  // Malformed datagrams are dropped silently on the wire; one line a second at most says so.
  ++dropsInWindow_;
  // With the window starting at 5,000,000, drops at 5,200,000 and 5,900,000 are only counted; one
  // at 6,100,000 reports 3 and opens a new window. No timer is involved, so counted drops wait for
  // a later drop to be reported.
  if (nowUs_ - dropWindowStartUs_ < 1'000'000) return;
  LogLocked(NetLogLevel::Warning,
            "[NetManager] dropped " + std::to_string(dropsInWindow_) + " invalid datagram(s), last: " + p_what);
  dropWindowStartUs_ = nowUs_;
  dropsInWindow_ = 0;
}

}  // namespace Net
