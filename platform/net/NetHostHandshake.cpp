// The protocol core's connection life: connect, requests and decisions, accept, disconnect,
// shutdown and lost-peer detection.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <string_view>

#include "platform/net/NetHost.h"
#include "platform/net/PeerRecord.h"

namespace Net {

using namespace Protocol;

namespace {
// Every new attempt must carry a larger T than the last one, even across hosts and restarts.
std::atomic<std::int64_t> g_lastConnectTime{0};
}  // namespace

// Returns the current UTC ticks, or one more than the last value handed out if the clock has not
// moved past it: with both at 1000 the result is 1001. A failed exchange reloads last, so threads
// racing here still get different values.
std::int64_t NetHost::NextConnectTime() {
  const std::int64_t now = UtcTicks();
  std::int64_t last = g_lastConnectTime.load();
  std::int64_t next = 0;
  do {
    next = std::max(now, last + 1);
  } while (!g_lastConnectTime.compare_exchange_weak(last, next));
  return next;
}

NetHost::RecordPtr NetHost::CreateRecord(const NetEndPoint& p_endpoint, ConnectionState p_state,
                                         std::int64_t p_connectTime, std::uint8_t p_connectionNumber) {
  auto handle = std::make_shared<NetPeer>(nextPeerId_++, p_endpoint, link_);
  auto record = std::make_shared<PeerRecord>(*this, handle, p_state, p_connectTime, p_connectionNumber);
  handle->record_ = record;
  records_[p_endpoint] = record;
  recordOrder_.push_back(record);
  if (auto gate = gates_.find(p_endpoint); gate != gates_.end()) record->messageGate = gate->second;
  return record;
}

// Forgets the record without raising an event. Callers that owe the application a disconnect event
// must call Close first, because Close does nothing on a record that is already Disconnected.
void NetHost::RemoveRecord(const NetEndPoint& p_endpoint) {
  auto found = records_.find(p_endpoint);
  if (found == records_.end()) return;
  // Keeps the record alive after the map lets go of it, since the list removal below still
  // compares against it.
  RecordPtr record = found->second;
  record->SetState(ConnectionState::Disconnected);
  // A request the application still holds no longer matches the record after this, so a late
  // accept or reject has no effect.
  record->pendingRequest.reset();
  records_.erase(found);
  recordOrder_.remove(record);
}

std::shared_ptr<NetPeer> NetHost::Connect(const NetEndPoint& p_endpoint, const std::uint8_t* p_data,
                                          std::size_t p_size) {
  Scope scope(*this);
  if (p_size > 0 && p_data == nullptr) return nullptr;
  // The request is never merged and must fit the smallest MTU.
  if (kConnectRequestHeaderSize + p_size > static_cast<std::size_t>(kMtuTable[0])) {
    LogLocked(NetLogLevel::Error, "[NetManager] connection data of " + std::to_string(p_size) + " bytes is too large");
    return nullptr;
  }
  std::uint8_t connectionNumber = 0;
  if (PeerRecord* existing = Find(p_endpoint)) {
    const ConnectionState state = existing->State();
    if (state == ConnectionState::Connecting || state == ConnectionState::Connected ||
        state == ConnectionState::AwaitingDecision) {
      return existing->Handle();
    }
    connectionNumber = static_cast<std::uint8_t>((existing->connectionNumber + 1) % kMaxConnectionNumber);
    RemoveRecord(p_endpoint);
  }
  if (records_.size() >= static_cast<std::size_t>(config_.MaxPeers)) {
    LogLocked(NetLogLevel::Error, "[NetManager] too many peers to connect to " + p_endpoint.ToString());
    return nullptr;
  }
  RecordPtr record = CreateRecord(p_endpoint, ConnectionState::Connecting, NextConnectTime(), connectionNumber);
  record->visible = true;
  std::vector<std::uint8_t>& request = record->connectRequestPacket;
  request.assign(kConnectRequestHeaderSize + p_size, 0);
  request[0] = WithConnectionNumber(ConnectRequest, connectionNumber);
  Wire::WriteI32(request.data() + 1, kProtocolId);
  Wire::WriteI64(request.data() + 5, record->connectTime);
  if (p_size > 0) std::memcpy(request.data() + kConnectRequestHeaderSize, p_data, p_size);
  record->SendAlone(request.data(), request.size());
  HandleSendErrors(*record);
  return record->Handle();
}

std::shared_ptr<NetPeer> NetHost::FailUnresolved(const NetEndPoint& p_endpoint) {
  std::lock_guard<std::mutex> lock(link_->mutex);
  auto handle = std::make_shared<NetPeer>(nextPeerId_++, p_endpoint, link_);
  // No record is created, so the handle takes no seat; the failure reaches the application through
  // PollEvents like any other disconnect.
  NetEvent event;
  event.type = NetEventType::Disconnect;
  event.peer = handle;
  event.reason = DisconnectReason::UnknownHost;
  PushEvent(std::move(event));
  return handle;
}

void NetHost::HandleConnectRequest(
    const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size,
    RecordPtr p_record) {  // NOLINT(performance-unnecessary-value-param): kept alive here
  if (Wire::ReadI32(p_data + 1) != kProtocolId) {
    const std::uint8_t invalid = InvalidProtocol;
    SendDatagram(p_from, &invalid, 1);
    return;
  }
  std::uint8_t number = ConnectionNumberOf(p_data[0]);
  const std::int64_t time = Wire::ReadI64(p_data + 5);
  const std::uint8_t* data = p_data + kConnectRequestHeaderSize;
  const std::size_t size = p_size - kConnectRequestHeaderSize;
  const std::size_t dataHash =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
  // The key is checked before the request may change anything. This departs on purpose from the
  // protocol's decision table, where a request with a larger T closes a connected record at once:
  // anyone on the LAN can forge the peer's address, and one such datagram would drop the peer. A
  // genuine peer sees the same packets either way (its own requests carry the right key).
  if (!KeyAccepted(data, size)) return RefuseOnArrival(p_from, time, number, dataHash, p_record != nullptr);
  if (!p_record) {
    if (const RefusedRequests::Entry* refused = refusals_.Find(p_from)) {
      // Only a repeat of the refused attempt (the same data) is held to its T: a refusal must not
      // shadow a later request that carries other data, such as the right code.
      const bool repeat = refused->dataHash == dataHash;
      if (repeat && time < refused->connectTime) return;  // older than the refused attempt
      if (repeat && time == refused->connectTime) {
        // The client repeats an attempt that was refused (our answer was lost): the same answer
        // again, instead of a retransmission timer per refusal.
        SendDatagram(p_from, refused->answer.data(), refused->answer.size());
        return;
      }
      number = static_cast<std::uint8_t>((refused->connectionNumber + 1) % kMaxConnectionNumber);
      refusals_.Remove(p_from);
    }
    return NewIncomingRecord(p_from, time, number, data, size);
  }

  PeerRecord& record = *p_record;
  const auto nextNumber = static_cast<std::uint8_t>((record.connectionNumber + 1) % kMaxConnectionNumber);
  switch (record.State()) {
    case ConnectionState::AwaitingDecision:
      if (time >= record.connectTime) {
        record.connectTime = time;
        record.connectionNumber = number;
        // A repeat with a newer T (the client restarted its attempt with the same data): let the
        // pending decision answer with the T the client now waits for.
        ConnectionRequest* pending = record.pendingRequest.get();
        if (pending != nullptr && !pending->decided_ && pending->data_.size() == size &&
            std::equal(data, data + size, pending->data_.begin())) {
          pending->connectTime_ = time;
          pending->connectionNumber_ = number;
        }
      }
      return;
    case ConnectionState::Connecting:
      // Both sides connect to each other.
      if (time >= record.connectTime) record.connectTime = time;
      if (record.pendingRequest && !record.pendingRequest->decided_) {
        record.pendingRequest->connectTime_ = record.connectTime;
        record.pendingRequest->connectionNumber_ = number;
        return;
      }
      RaiseRequest(record, ConnectionRequestType::PeerToPeer, record.connectTime, number, data, size);
      return;
    case ConnectionState::Connected:
      if (time == record.connectTime) {
        SendConnectAccept(record);  // the client lost our accept
      } else if (time > record.connectTime) {
        if (acceptedKeys_) {
          // The key passed the check above: a genuine new attempt of the peer.
          Close(record, DisconnectReason::RemoteClose);
          RemoveRecord(p_from);
          NewIncomingRecord(p_from, time, nextNumber, data, size);
          return;
        }
        // Without a key check here the application decides, and the connected record stays
        // until it accepts (see the note on the key check above).
        if (time == record.refusedReplacementTime) {
          SendDatagram(p_from, record.refusedReplacementAnswer.data(), record.refusedReplacementAnswer.size());
          return;
        }
        if (record.pendingRequest && !record.pendingRequest->decided_) return;  // one decision at a time
        RaiseRequest(record, ConnectionRequestType::Incoming, time, nextNumber, data, size);
        record.pendingRequest->replaces_ = true;
      }
      return;
    case ConnectionState::ShuttingDown:
    case ConnectionState::Disconnected:
    case ConnectionState::Any:
      if (time >= record.connectTime) {
        RemoveRecord(p_from);
        NewIncomingRecord(p_from, time, nextNumber, data, size);
      }
      return;
  }
}

bool NetHost::KeyAccepted(const std::uint8_t* p_data, std::size_t p_size) const {
  if (!acceptedKeys_) return true;
  // One string: an i32 byte count, then the bytes; a count of 0 or less reads as "".
  std::string_view key;
  if (p_size < 4) return false;
  const std::int32_t length = Wire::ReadI32(p_data);
  if (length > 0) {
    if (static_cast<std::size_t>(length) > p_size - 4) return false;
    key = std::string_view(reinterpret_cast<const char*>(p_data + 4), static_cast<std::size_t>(length));
  }
  return std::find(acceptedKeys_->begin(), acceptedKeys_->end(), key) != acceptedKeys_->end();
}

void NetHost::RefuseOnArrival(const NetEndPoint& p_from, std::int64_t p_connectTime, std::uint8_t p_connectionNumber,
                              std::size_t p_dataHash, bool p_hasRecord) {
  if (!p_hasRecord) {
    const RefusedRequests::Entry* refused = refusals_.Find(p_from);
    if (refused != nullptr && refused->dataHash == p_dataHash && refused->connectTime == p_connectTime) {
      SendDatagram(p_from, refused->answer.data(), refused->answer.size());  // a repeat: counted once
      return;
    }
  }
  ++keyRefusals_;
  // The same answer as a refusal by the application: a Disconnect with the request's T and N.
  // A connected peer whose address was forged ignores it (its T differs).
  std::vector<std::uint8_t> answer(kDisconnectHeaderSize, 0);
  answer[0] = WithConnectionNumber(Disconnect, p_connectionNumber);
  Wire::WriteI64(answer.data() + 1, p_connectTime);
  SendDatagram(p_from, answer.data(), answer.size());
  if (!p_hasRecord) refusals_.Add(p_from, p_connectTime, p_connectionNumber, nowUs_, answer, p_dataHash);
}

void NetHost::AcceptedKeys(std::optional<std::vector<std::string>> p_keys) {
  std::lock_guard<std::mutex> lock(link_->mutex);
  acceptedKeys_ = std::move(p_keys);
}

std::uint64_t NetHost::KeyRefusals() const {
  std::lock_guard<std::mutex> lock(link_->mutex);
  return keyRefusals_;
}

void NetHost::SetMessageGate(const NetEndPoint& p_endpoint, MessageGate p_gate) {
  std::lock_guard<std::mutex> lock(link_->mutex);
  if (PeerRecord* record = Find(p_endpoint)) record->messageGate = p_gate;
  if (p_gate) {
    gates_[p_endpoint] = std::move(p_gate);
  } else {
    gates_.erase(p_endpoint);
  }
}

void NetHost::NewIncomingRecord(const NetEndPoint& p_from, std::int64_t p_connectTime, std::uint8_t p_connectionNumber,
                                const std::uint8_t* p_data, std::size_t p_size) {
  if (PendingRequestCount() >= config_.MaxPendingRequests ||
      records_.size() >= static_cast<std::size_t>(config_.MaxPeers)) {
    return DropNotice("connection request (too many pending)");
  }
  RecordPtr record = CreateRecord(p_from, ConnectionState::AwaitingDecision, p_connectTime, p_connectionNumber);
  RaiseRequest(*record, ConnectionRequestType::Incoming, p_connectTime, p_connectionNumber, p_data, p_size);
}

void NetHost::RaiseRequest(PeerRecord& p_record, ConnectionRequestType p_type, std::int64_t p_connectTime,
                           std::uint8_t p_connectionNumber, const std::uint8_t* p_data, std::size_t p_size) {
  // Copies the payload, which belongs to the datagram. The request holds the record weakly, so an
  // application that keeps a request does not keep a removed record alive.
  auto request = std::make_shared<ConnectionRequest>(
      p_record.EndPoint(), p_type, std::vector<std::uint8_t>(p_data, p_data + p_size), p_connectTime,
      p_connectionNumber, std::weak_ptr<PeerRecord>(p_record.Handle()->record_), link_);
  p_record.pendingRequest = request;
  NetEvent event;
  event.type = NetEventType::ConnectionRequest;
  event.endpoint = p_record.EndPoint();
  event.request = std::move(request);
  PushEvent(std::move(event));
}

std::shared_ptr<NetPeer> NetHost::AcceptLocked(ConnectionRequest& p_request) {
  if (p_request.decided_) return nullptr;
  p_request.decided_ = true;
  RecordPtr record = p_request.record_.lock();
  if (!record || record->pendingRequest.get() != &p_request) return nullptr;
  if (p_request.replaces_ && record->State() == ConnectionState::Connected) {
    // The newer attempt is accepted: only now does it replace the connected record.
    const NetEndPoint endpoint = record->EndPoint();
    std::shared_ptr<ConnectionRequest> keep = record->pendingRequest;
    record->pendingRequest.reset();
    Close(*record, DisconnectReason::RemoteClose);
    RemoveRecord(endpoint);
    record =
        CreateRecord(endpoint, ConnectionState::AwaitingDecision, p_request.connectTime_, p_request.connectionNumber_);
    record->pendingRequest = std::move(keep);
    p_request.record_ = record;
  }
  const ConnectionState state = record->State();
  if (state != ConnectionState::AwaitingDecision && state != ConnectionState::Connecting) return nullptr;
  record->connectTime = p_request.connectTime_;
  record->connectionNumber = p_request.connectionNumber_;
  record->pendingRequest.reset();
  record->visible = true;
  std::uint8_t* accept = record->acceptPacket.data();
  accept[0] = ConnectAccept;  // N travels in byte 9, the header's N bits stay 0
  Wire::WriteI64(accept + 1, record->connectTime);
  accept[9] = record->connectionNumber;
  accept[10] = 0;
  record->BecomeConnected();
  NetEvent event;
  event.type = NetEventType::Connect;
  event.peer = record->Handle();
  PushEvent(std::move(event));
  SendConnectAccept(*record);
  return record->Handle();
}

void NetHost::RejectLocked(ConnectionRequest& p_request, const std::uint8_t* p_data, std::size_t p_size) {
  if (p_request.decided_) return;
  p_request.decided_ = true;
  RecordPtr record = p_request.record_.lock();
  if (!record || record->pendingRequest.get() != &p_request) return;
  if (p_request.replaces_ && record->State() == ConnectionState::Connected) {
    // A refused attempt to replace a connected peer leaves the peer as it was; the answer carries
    // the refused attempt's T and N, which the connected peer ignores.
    record->pendingRequest.reset();
    record->refusedReplacementTime = p_request.connectTime_;
    std::vector<std::uint8_t>& answer = record->refusedReplacementAnswer;
    answer.assign(kDisconnectHeaderSize, 0);
    answer[0] = WithConnectionNumber(Disconnect, p_request.connectionNumber_);
    Wire::WriteI64(answer.data() + 1, p_request.connectTime_);
    SendDatagram(record->EndPoint(), answer.data(), answer.size());
    return;
  }
  record->connectTime = p_request.connectTime_;
  record->connectionNumber = p_request.connectionNumber_;
  record->pendingRequest.reset();
  if (record->State() != ConnectionState::AwaitingDecision) return StartShutdown(*record, p_data, p_size);
  // An incoming request: answer with the Disconnect and keep only that answer, outside the peer
  // records, so that refusals (a flood of wrong keys) never hold a seat. The client repeats its
  // request until it hears the answer; each repeat is answered from the table.
  BuildDisconnect(*record, p_data, p_size);
  SendDatagram(record->EndPoint(), record->disconnectPacket.data(), record->disconnectPacket.size());
  const std::size_t dataHash = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(p_request.data_.data()), p_request.data_.size()));
  refusals_.Add(record->EndPoint(), record->connectTime, record->connectionNumber, nowUs_, record->disconnectPacket,
                dataHash);
  RemoveRecord(record->EndPoint());
}

void NetHost::SendConnectAccept(PeerRecord& p_record) {
  p_record.SendAlone(p_record.acceptPacket.data(), p_record.acceptPacket.size());
  HandleSendErrors(p_record);
}

void NetHost::HandleConnectAccept(const std::uint8_t* p_data, std::size_t p_size, PeerRecord* p_record) {
  // The size test comes first because it guards the reads of bytes 9 and 10.
  if (p_size != kConnectAcceptSize || p_data[9] >= kMaxConnectionNumber || p_data[10] > 1) return;
  // A duplicate accept finds the record Connected and stops here, so Connect is raised once.
  if (p_record == nullptr || p_record->State() != ConnectionState::Connecting) return;
  // An accept for an earlier attempt carries another T and is ignored.
  if (Wire::ReadI64(p_data + 1) != p_record->connectTime) return;
  // The accepting side has the last word on the number, which can differ from the one in our
  // request.
  p_record->connectionNumber = p_data[9];
  p_record->BecomeConnected();
  NetEvent event;
  event.type = NetEventType::Connect;
  event.peer = p_record->Handle();
  PushEvent(std::move(event));
}

// Layout: type and connection number in byte 0, T in bytes 1 to 8, then the data. Data that does
// not fit is left out whole, not cut, so the remote never reads a partial message.
void NetHost::BuildDisconnect(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size) {
  if (kDisconnectHeaderSize + p_size > static_cast<std::size_t>(p_record.Mtu())) {
    LogLocked(NetLogLevel::Warning, "[NetManager] disconnect data of " + std::to_string(p_size) +
                                        " bytes does not fit one datagram; sent without it");
    p_size = 0;
  }
  std::vector<std::uint8_t>& packet = p_record.disconnectPacket;
  packet.assign(kDisconnectHeaderSize + p_size, 0);
  packet[0] = WithConnectionNumber(Disconnect, p_record.connectionNumber);
  Wire::WriteI64(packet.data() + 1, p_record.connectTime);
  if (p_size > 0) std::memcpy(packet.data() + kDisconnectHeaderSize, p_data, p_size);
}

void NetHost::StartShutdown(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size) {
  const ConnectionState previous = p_record.State();
  if (previous == ConnectionState::ShuttingDown || previous == ConnectionState::Disconnected) return;
  p_record.ResetIdle();
  BuildDisconnect(p_record, p_data, p_size);
  p_record.SetState(ConnectionState::ShuttingDown);
  p_record.shutdownTimerUs = 0;
  p_record.ReleaseData();
  p_record.SendAlone(p_record.disconnectPacket.data(), p_record.disconnectPacket.size());
  p_record.pendingSendError = 0;
  if (p_record.visible) {
    NetEvent event;
    event.type = NetEventType::Disconnect;
    event.peer = p_record.Handle();
    event.reason = DisconnectReason::LocalDisconnect;
    PushEvent(std::move(event));
  }
}

void NetHost::DisconnectLocked(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size) {
  // Missing data costs only the payload; the disconnect itself still goes ahead.
  if (p_size > 0 && p_data == nullptr) p_size = 0;
  StartShutdown(p_record, p_data, p_size);
}

void NetHost::Close(PeerRecord& p_record, DisconnectReason p_reason, const std::uint8_t* p_data, std::size_t p_size,
                    int p_socketError) {
  const ConnectionState previous = p_record.State();
  if (previous == ConnectionState::Disconnected) return;
  if (previous == ConnectionState::Connected) {
    // Whatever the reason, the remote hears that the link is closed: a console that still
    // thinks it is up would otherwise keep the half-open record alive.
    BuildDisconnect(p_record, nullptr, 0);
    if (p_reason == DisconnectReason::Timeout) {
      p_record.SendAlone(p_record.disconnectPacket.data(), p_record.disconnectPacket.size());
      p_record.pendingSendError = 0;
    }
  }
  p_record.SetState(ConnectionState::Disconnected);
  p_record.ReleaseData();
  p_record.pendingRequest.reset();
  if (!p_record.visible || previous == ConnectionState::ShuttingDown || previous == ConnectionState::AwaitingDecision) {
    return;
  }
  NetEvent event;
  event.type = NetEventType::Disconnect;
  event.peer = p_record.Handle();
  event.reason = p_reason;
  event.socketError = p_socketError;
  if (p_size > 0) {
    event.data = TakeBuffer();
    event.data.assign(p_data, p_data + p_size);
  }
  PushEvent(std::move(event));
  LogLocked(NetLogLevel::Info,
            "[NetManager] " + p_record.EndPoint().ToString() + " disconnected: " + std::string(ToString(p_reason)));
}

void NetHost::HandleDisconnect(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size,
                               PeerRecord* p_record) {
  const std::uint8_t shutdownOk = ShutdownOk;
  // The remote may be repeating its Disconnect because our answer was lost, so it gets ShutdownOk
  // even though we no longer know it.
  if (p_record == nullptr) {
    SendDatagram(p_from, &shutdownOk, 1);
    return;
  }
  // A Disconnect from another attempt must not close this one, and it gets no answer.
  if (Wire::ReadI64(p_data + 1) != p_record->connectTime) return;
  const std::uint8_t* data = p_data + kDisconnectHeaderSize;
  const std::size_t size = p_size - kDisconnectHeaderSize;
  if (p_record->State() == ConnectionState::Connected && ConnectionNumberOf(p_data[0]) == p_record->connectionNumber) {
    Close(*p_record, DisconnectReason::RemoteClose, data, size);
    SendDatagram(p_from, &shutdownOk, 1);
  } else if (p_record->State() == ConnectionState::Connecting) {
    // A reject is recognized by its T alone: a server that replaced an old record for us answers
    // with another connection number.
    Close(*p_record, DisconnectReason::Rejected, data, size);
    SendDatagram(p_from, &shutdownOk, 1);
  }
}

// Closing takes three steps. A one-byte notice makes us send a probe with flag 0 and our T; a host
// without a record for us echoes it with flag 1; only an echo with our current T closes the
// connection. A stray notice alone therefore never ends a working link, since a host that still
// has our record ignores the probe.
void NetHost::HandlePeerNotFound(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size,
                                 PeerRecord* p_record) {
  if (p_size == 1) {
    if (p_record == nullptr || p_record->State() != ConnectionState::Connected) return;
    std::uint8_t probe[kPeerNotFoundLongSize];
    probe[0] = PeerNotFound;
    probe[1] = 0;
    Wire::WriteI64(probe + 2, p_record->connectTime);
    p_record->SendAlone(probe, sizeof probe);
    HandleSendErrors(*p_record);
    return;
  }
  if (p_size != kPeerNotFoundLongSize) return;
  if (p_data[1] == 0 && p_record == nullptr) {
    std::uint8_t echo[kPeerNotFoundLongSize];
    // Copied whole so that T returns unchanged; only the flag byte differs.
    std::memcpy(echo, p_data, sizeof echo);
    echo[1] = 1;
    SendDatagram(p_from, echo, sizeof echo);
  } else if (p_data[1] == 1 && p_record != nullptr && p_record->State() == ConnectionState::Connected &&
             Wire::ReadI64(p_data + 2) == p_record->connectTime) {
    Close(*p_record, DisconnectReason::RemoteClose);
  }
}

bool NetHost::SendLocked(PeerRecord& p_record, const std::uint8_t* p_data, std::size_t p_size,
                         DeliveryMethod p_method) {
  const bool queued = p_record.Send(p_data, p_size, p_method);
  HandleSendErrors(p_record);
  return queued;
}

}  // namespace Net
