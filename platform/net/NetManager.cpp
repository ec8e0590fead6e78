// The manager: socket, network thread and the optional datagram hooks around the protocol core.
#include "platform/net/NetManager.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/net/NetDebug.h"
#include "platform/net/NetHost.h"
#include "platform/net/NetSocket.h"

namespace Net {

namespace {

// Runs a reliable-UDP endpoint by joining a socket, a NetHost and one network thread inside a Core
// that exists only between Start and Stop. Incoming datagrams go from the socket to the host on
// that thread, or first through an incoming hook that holds them until they are due; what the host
// sends takes the mirrored path through Send. The application's calls reach the host from its own
// threads, and events wait there for PollEvents. Settings and hooks live in the manager, so they
// outlast a Core and are handed to the next one at Start.
std::int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int kPerBatch = 32;          // datagrams per receive call
constexpr int kReceiveBatches = 8;     // calls per wake-up before the tick gets its turn
constexpr std::size_t kStride = 2048;  // room for what a peer may send, and a little more to spot oversize

}  // namespace

struct NetManager::Core {
  NetSocket socket;
  std::unique_ptr<NetHost> host;
  std::thread thread;
  std::atomic<bool> running{false};
  // The caller's PollEvents takes the datagrams off the socket; the thread then sleeps until a
  // timer is due and only drains what waits when it wakes for one.
  std::atomic<bool> callerReceives{false};
  std::atomic<std::uint64_t> wakeUps{0};

  std::mutex simulationMutex;          // never held while taking the host's lock
  std::atomic<bool> simulated{false};  // a hook is set: the thread wakes every millisecond to release
  std::shared_ptr<IDatagramHook> outgoing;
  std::shared_ptr<IDatagramHook> incoming;

  // One drain at a time (the thread's or the caller's): it owns the buffers and the socket's
  // cache of the last sender.
  std::mutex receiveMutex;
  std::vector<std::uint8_t> buffers;
  long lengths[kPerBatch] = {};
  NetEndPoint senders[kPerBatch];

  // Returns the socket's error code, or 0 once an outgoing hook has taken the datagram; a later
  // failure to send it is not reported back. The flag is tested first so that normal traffic never
  // touches the mutex.
  int Send(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) {
    if (simulated.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(simulationMutex);
      if (outgoing) {
        outgoing->Push(p_to, p_data, p_size, SteadyMicros());
        return 0;
      }
    }
    return socket.SendTo(p_to, p_data, p_size);
  }

  // Each view gets its own error code. With a hook set, or for a single datagram, the views go one
  // by one through Send, so the hook sees each of them.
  void SendMany(const NetEndPoint& p_to, NetHost::DatagramView* p_views, std::size_t p_count) {
    if (simulated.load(std::memory_order_acquire) || p_count == 1) {
      for (std::size_t i = 0; i < p_count; ++i) p_views[i].error = Send(p_to, p_views[i].data, p_views[i].size);
      return;
    }
    // Bounds the stack arrays: 150 views go out as chunks of 64, 64 and 22.
    constexpr std::size_t kChunk = 64;
    for (std::size_t first = 0; first < p_count; first += kChunk) {
      const std::size_t count = std::min(kChunk, p_count - first);
      const std::uint8_t* data[kChunk];
      std::size_t sizes[kChunk];
      int errors[kChunk];
      for (std::size_t i = 0; i < count; ++i) {
        data[i] = p_views[first + i].data;
        sizes[i] = p_views[first + i].size;
      }
      socket.SendMany(p_to, data, sizes, count, errors);
      for (std::size_t i = 0; i < count; ++i) p_views[first + i].error = errors[i];
    }
  }

  // False when no incoming hook takes it.
  bool PushIncoming(const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size) {
    std::lock_guard<std::mutex> lock(simulationMutex);
    if (!incoming) return false;
    incoming->Push(p_from, p_data, p_size, SteadyMicros());
    return true;
  }

  // The timer's due time: the host's, and every millisecond while a hook holds datagrams back.
  void Arm(std::optional<std::int64_t> p_dueUs) {
    if (simulated.load(std::memory_order_acquire)) {
      const std::int64_t soon = SteadyMicros() + 1000;
      p_dueUs = p_dueUs ? std::min(*p_dueUs, soon) : soon;
    }
    socket.WakeAt(p_dueUs);
  }

  void Run();
  // Takes what waits on the sockets into the host (receiveMutex held); true when anything came.
  bool Drain(unsigned p_ready);
  // The caller's drain, from PollEvents; skipped while the thread drains.
  void DrainFromCaller();
  void ReleaseSimulated();
};

bool NetManager::Core::Drain(unsigned p_ready) {
  bool any = false;
  auto readErrors = [&] {
    NetEndPoint destinations[kPerBatch];
    int errors[kPerBatch];
    const int count = socket.ReadErrors(destinations, errors, kPerBatch);
    for (int i = 0; i < count; ++i) host->ReportUnreachable(destinations[i], errors[i]);
    any = any || count > 0;
  };
  if ((p_ready & NetSocket::kIPv4Error) != 0) readErrors();
  for (unsigned which : {NetSocket::kIPv4, NetSocket::kIPv6}) {
    if ((p_ready & which) == 0) continue;
    bool errorsRead = false;
    for (int batch = 0; batch < kReceiveBatches; ++batch) {
      int error = 0;
      const int count = socket.ReceiveMany(which, buffers.data(), kStride, kPerBatch, lengths, senders, error);
      if (count == 0) {
        // An ICMP error about an earlier datagram fails one receive; the error queue says whose.
        const bool icmp = error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH ||
                          error == EHOSTDOWN || error == EMSGSIZE;
        if (icmp && which == NetSocket::kIPv4 && !errorsRead) {
          errorsRead = true;
          readErrors();
          continue;
        }
        // Nothing waiting, or an error a later datagram does not depend on.
        if (error != EAGAIN && error != EINTR && error != ECONNRESET && error != ETIMEDOUT && !icmp) {
          host->ReportError(nullptr, error);
        }
        break;
      }
      any = true;
      for (int i = 0; i < count; ++i) {
        const auto length = static_cast<std::size_t>(lengths[i]);
        if (length > static_cast<std::size_t>(Protocol::kMaxDatagram)) continue;  // beyond what a peer may send
        const std::uint8_t* datagram = buffers.data() + static_cast<std::size_t>(i) * kStride;
        if (!simulated.load(std::memory_order_acquire) || !PushIncoming(senders[i], datagram, length)) {
          host->Receive(senders[i], datagram, length);
        }
      }
      if (count < kPerBatch) break;
    }
  }
  return any;
}

void NetManager::Core::DrainFromCaller() {
  std::unique_lock<std::mutex> lock(receiveMutex, std::try_to_lock);
  if (!lock.owns_lock()) return;  // the thread is at it
  const bool any = Drain(NetSocket::kIPv4 | NetSocket::kIPv6);
  lock.unlock();
  if (any) host->FlushReceived();
  host->ScheduleWake();  // acks that came may have moved the next resend
}

void NetManager::Core::Run() {
  while (running.load(std::memory_order_acquire)) {
    const bool hooked = simulated.load(std::memory_order_acquire);
    if (hooked) {
      Arm(host->NextDueUs());
    } else {
      host->ScheduleWake();
    }
    // Waiting on the sockets too unless the caller takes the datagrams.
    const bool watchSockets = hooked || !callerReceives.load(std::memory_order_acquire);
    const unsigned ready = socket.Wait(watchSockets);
    if (!running.load(std::memory_order_acquire)) break;
    wakeUps.fetch_add(1, std::memory_order_relaxed);
    if ((ready & NetSocket::kTimer) != 0) host->ForgetAnnouncedWake();  // the timer fired: no longer armed
    {
      std::lock_guard<std::mutex> lock(receiveMutex);
      // Woken for a timer while the caller receives: what waits goes in first, so that an ack
      // that came is seen before its packet's resend and a peer that spoke is not timed out.
      Drain(watchSockets ? ready : NetSocket::kIPv4 | NetSocket::kIPv6);
    }
    if (hooked) ReleaseSimulated();
    host->FlushReceived();
    host->UpdateIfDue();
  }
}

// Collects the due datagrams under simulationMutex and passes them on after releasing it, because
// host->Receive may take the host's lock. The bytes are copied so that they outlive the hook's
// callback.
void NetManager::Core::ReleaseSimulated() {
  struct Datagram {
    NetEndPoint endpoint;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Datagram> in;
  std::vector<Datagram> out;
  {
    std::lock_guard<std::mutex> lock(simulationMutex);
    const std::int64_t now = SteadyMicros();
    if (incoming) {
      incoming->DeliverDue(now, [&](const NetEndPoint& p_from, const std::uint8_t* p_data, std::size_t p_size) {
        in.push_back({p_from, std::vector<std::uint8_t>(p_data, p_data + p_size)});
      });
    }
    if (outgoing) {
      outgoing->DeliverDue(now, [&](const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) {
        out.push_back({p_to, std::vector<std::uint8_t>(p_data, p_data + p_size)});
      });
    }
  }
  // Goes to the socket directly; Send would push the datagram into the outgoing hook again.
  for (const Datagram& datagram : out) socket.SendTo(datagram.endpoint, datagram.bytes.data(), datagram.bytes.size());
  for (const Datagram& datagram : in) host->Receive(datagram.endpoint, datagram.bytes.data(), datagram.bytes.size());
}

NetManager::NetManager(INetEventListener* p_listener) : listener_(p_listener) {}

NetManager::~NetManager() { Stop(true); }

void NetManager::ApplyConfig() {
  if (!core_) return;
  core_->host->Config(config_);
  core_->host->ScheduleWake();  // a timer's period may have changed
}

void NetManager::BroadcastReceiveEnabled(bool p_value) {
  config_.BroadcastReceiveEnabled = p_value;
  ApplyConfig();
}
void NetManager::UnconnectedMessagesEnabled(bool p_value) {
  config_.UnconnectedMessagesEnabled = p_value;
  ApplyConfig();
}
void NetManager::UpdateTime(int p_ms) {
  config_.UpdateTime = p_ms;
  ApplyConfig();
}
void NetManager::PingInterval(int p_ms) {
  config_.PingInterval = p_ms;
  ApplyConfig();
}
void NetManager::DisconnectTimeout(int p_ms) {
  config_.DisconnectTimeout = p_ms;
  ApplyConfig();
}
void NetManager::ReconnectDelay(int p_ms) {
  config_.ReconnectDelay = p_ms;
  ApplyConfig();
}
void NetManager::MaxConnectAttempts(int p_count) {
  config_.MaxConnectAttempts = p_count;
  ApplyConfig();
}
void NetManager::ChannelsCount(int p_count) {
  config_.ChannelsCount = p_count;
  ApplyConfig();
}
void NetManager::Config(const NetConfig& p_config) {
  config_ = p_config;
  ApplyConfig();
}

void NetManager::SetDatagramHooks(std::shared_ptr<IDatagramHook> p_outgoing,
                                  std::shared_ptr<IDatagramHook> p_incoming) {
  outgoing_ = std::move(p_outgoing);
  incoming_ = std::move(p_incoming);
  if (!core_) return;
  std::lock_guard<std::mutex> lock(core_->simulationMutex);
  core_->outgoing = outgoing_;
  core_->incoming = incoming_;
  core_->simulated.store(outgoing_ || incoming_, std::memory_order_release);
  core_->socket.Wake();  // its wait changes
}

void NetManager::CallerReceives(bool p_value) {
  callerReceives_ = p_value;
  if (!core_ || core_->callerReceives.exchange(p_value) == p_value) return;
  core_->socket.Wake();  // it waits on the sockets again, or no longer
}

std::uint64_t NetManager::ThreadWakeUps() const { return core_ ? core_->wakeUps.load(std::memory_order_relaxed) : 0; }

void NetManager::AcceptedKeys(std::optional<std::vector<std::string>> p_keys) {
  acceptedKeys_ = std::move(p_keys);
  if (core_) core_->host->AcceptedKeys(acceptedKeys_);
}

std::uint64_t NetManager::KeyRefusals() const { return core_ ? core_->host->KeyRefusals() : 0; }

void NetManager::SetMessageGate(const NetEndPoint& p_endpoint, MessageGate p_gate) {
  if (p_gate) {
    gates_[p_endpoint] = p_gate;
  } else {
    gates_.erase(p_endpoint);
  }
  if (core_) core_->host->SetMessageGate(p_endpoint, std::move(p_gate));
}

bool NetManager::Start() { return Start(0); }

bool NetManager::Start(int p_port) {
  if (core_) return false;
  auto core = std::make_shared<Core>();
  const int error = core->socket.Open(p_port);
  if (error != 0) {
    NetDebug::Write(NetLogLevel::Error,
                    "[NetManager] cannot open UDP port " + std::to_string(p_port) + ": " + SocketErrorName(error));
    return false;
  }
  core->simulated.store(outgoing_ || incoming_);
  core->outgoing = outgoing_;
  core->incoming = incoming_;
  core->callerReceives.store(callerReceives_);
  core->buffers.resize(kStride * kPerBatch);
  Core* raw = core.get();
  const std::int64_t start = SteadyMicros();
  core->host = std::make_unique<NetHost>(
      config_,
      [raw](const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) {
        return raw->Send(p_to, p_data, p_size);
      },
      [] { return SteadyMicros(); }, NetHost::UtcTicksAtZero(start));
  core->host->AcceptedKeys(acceptedKeys_);
  for (const auto& [endpoint, gate] : gates_) core->host->SetMessageGate(endpoint, gate);
  core->host->SetSendMany([raw](const NetEndPoint& p_to, NetHost::DatagramView* p_views, std::size_t p_count) {
    raw->SendMany(p_to, p_views, p_count);
  });
  core->host->SetWakeListener([raw](std::optional<std::int64_t> p_dueUs) { raw->Arm(p_dueUs); });
  core->running.store(true, std::memory_order_release);
  core->thread = std::thread([raw] { raw->Run(); });
  core_ = std::move(core);
  return true;
}

bool NetManager::IsRunning() const { return core_ != nullptr; }
int NetManager::LocalPort() const { return core_ ? core_->socket.LocalPort() : 0; }
bool NetManager::IPv6Enabled() const { return core_ && core_->socket.HasIPv6(); }

void NetManager::Stop(bool p_sendDisconnects) {
  // Emptying core_ first makes a second Stop return early, while the local pointer keeps the Core
  // alive until the shutdown is done.
  std::shared_ptr<Core> core = std::move(core_);
  core_.reset();
  if (!core) return;
  core->running.store(false, std::memory_order_release);
  // Without this, the join would last until the thread's current wait runs out.
  core->socket.Wake();
  if (core->thread.joinable()) core->thread.join();
  core->simulated.store(false);  // the last Disconnects go straight out
  // Runs after the join, so the network thread is no longer using the host, and before Close,
  // because the Disconnects still need the socket.
  core->host->Stop(p_sendDisconnects);
  core->socket.Close();
}

std::shared_ptr<NetPeer> NetManager::Connect(std::string_view p_host, int p_port, std::string_view p_key) {
  NetDataWriter data(p_key.size() + 4);
  data.Put(p_key);
  return Connect(p_host, p_port, data);
}

std::shared_ptr<NetPeer> NetManager::Connect(std::string_view p_host, int p_port,
                                             const NetDataWriter& p_connectionData) {
  if (!core_) {
    NetDebug::Write(NetLogLevel::Error, "[NetManager] Connect before Start");
    return nullptr;
  }
  std::optional<NetEndPoint> endpoint = NetEndPoint::Resolve(p_host, p_port);
  if (!endpoint) {
    core_->host->Log(NetLogLevel::Error, "[NetManager] cannot resolve " + std::string(p_host));
    return core_->host->FailUnresolved(NetEndPoint(std::string(p_host), p_port));
  }
  return core_->host->Connect(*endpoint, p_connectionData.Data(), p_connectionData.Length());
}

void NetManager::PollEvents() {
  std::shared_ptr<Core> core = core_;  // a callback may stop or destroy this manager
  INetEventListener* listener = listener_;
  if (!core) return;
  if (core->callerReceives.load(std::memory_order_relaxed)) core->DrainFromCaller();
  if (listener == nullptr) {
    INetEventListener discard;
    core->host->PollEvents(discard);
    return;
  }
  core->host->PollEvents(*listener);
}

std::shared_ptr<NetPeer> NetManager::FirstPeer() const { return core_ ? core_->host->FirstPeer() : nullptr; }

int NetManager::ConnectedPeersCount() const { return core_ ? core_->host->ConnectedPeersCount() : 0; }

void NetManager::GetPeers(std::vector<std::shared_ptr<NetPeer>>& p_peers, ConnectionState p_mask) const {
  p_peers.clear();
  if (core_) core_->host->GetPeers(p_peers, p_mask);
}

void NetManager::DisconnectPeer(const std::shared_ptr<NetPeer>& p_peer) const {
  if (p_peer) p_peer->Disconnect();
}

// Works on a copied list of handles, so disconnecting a peer cannot disturb the iteration.
void NetManager::DisconnectAll() const {
  std::vector<std::shared_ptr<NetPeer>> peers;
  GetPeers(peers, ConnectionState::Any);
  for (const auto& peer : peers) peer->Disconnect();
}

bool NetManager::SendUnconnectedMessage(const NetDataWriter& p_data, const NetEndPoint& p_to) const {
  return core_ && core_->host->SendUnconnected(p_to, Protocol::UnconnectedMessage, p_data.Data(), p_data.Length());
}

bool NetManager::SendBroadcast(const NetDataWriter& p_data, int p_port) const {
  if (!core_) return false;
  bool sent = core_->host->SendUnconnected(NetEndPoint("255.255.255.255", p_port), Protocol::Broadcast, p_data.Data(),
                                           p_data.Length());
  if (core_->socket.HasIPv6()) {
    sent = core_->host->SendUnconnected(NetEndPoint("ff02::1", p_port), Protocol::Broadcast, p_data.Data(),
                                        p_data.Length()) ||
           sent;
  }
  return sent;
}

}  // namespace Net
