// The entity's send path for a sealed 4099-byte audio frame over loopback: time per frame and
// heap allocations per frame, split into the entity's own part (framing and sealing) and the
// whole path including the library.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "bench/AllocationCounter.h"
#include "bench/Ceilings.h"
#include "bench/RawCrypto.h"
#include "bench/RawUdp.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetManager.h"
#include "transport/AES256AuthEncryptor.h"
#include "transport/LiteNetClient.h"
#include "transport/LiteNetServer.h"

namespace {

using namespace Haldor::LiteNetNetworking;

struct SealedLink {
  SealedLink() {
    Engine::RuntimeOptions options;
    options.clock = std::make_unique<Engine::ManualClock>();
    options.reachability = [] { return Engine::NetworkReachability::NotReachable; };
    runtime = std::make_unique<Engine::Runtime>(std::move(options));
    auto* serverConfig = Engine::Assets::Create<LiteNetServerConfig>("server");
    serverConfig->AcceptIncomingConnexionRequests = true;
    auto* clientConfig = Engine::Assets::Create<LiteNetClientConfig>("client");
    server = Engine::GameObject::Create("Server")->AddComponent<LiteNetServer>();
    client = Engine::GameObject::Create("Client")->AddComponent<LiteNetClient>();
    auto keys = [] { return std::make_shared<AES256AuthEncryptor>(ByteArray(32, 1), ByteArray(32, 2)); };
    server->OnConnectedPeer += [this, keys](const PeerPtr& p_peer, const std::optional<std::string>&) {
      server->RegisterEncryptorForPeer(p_peer, keys());
    };
    client->OnConnectedPeer += [this, keys](const PeerPtr& p_peer, const std::optional<std::string>&) {
      client->RegisterEncryptorForPeer(p_peer, keys());
    };
    server->OnReceive += [this](const PeerPtr&, Net::NetDataReader&) { ++received; };
    server->ConfigureEntity(*serverConfig);
    server->StartServer();
    client->ConfigureEntity(*clientConfig);
    client->Connect("127.0.0.1", server->Manager()->LocalPort(), "");
    for (int i = 0; i < 2000 && !(client->IsConnected() && server->EncryptorCount() == 1); ++i) Pump();
    // Past the first-send hold of the link.
    for (int i = 0; i < 300; ++i) Pump();
  }
  void Pump() {
    runtime->Step(0.001);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  std::unique_ptr<Engine::Runtime> runtime;
  LiteNetServer* server = nullptr;
  LiteNetClient* client = nullptr;
  long long received = 0;
};

void BM_EntitySendSealedFrame(benchmark::State& p_state) {
  SealedLink link;
  if (!link.client->IsConnected()) {
    p_state.SkipWithError("the loopback link did not come up");
    return;
  }
  const ByteArray frame(4099, 0x11);
  long long sent = 0;
  for (int i = 0; i < 64; ++i) link.client->Send(0x3B, frame);  // warm-up
  for (int i = 0; i < 200 && link.received < 64; ++i) link.Pump();
  std::uint64_t inSend = 0;
  const auto before = Bench::Allocations();
  for (auto _ : p_state) {
    const auto start = Bench::ThreadAllocations();
    link.client->Send(0x3B, frame);
    inSend += Bench::ThreadAllocations() - start;
    ++sent;
    // A phone sends a few frames per app frame, not a flood: let this one arrive (and its
    // packets be acknowledged and pooled again) before the next, as the link runs in use.
    p_state.PauseTiming();
    for (int i = 0; i < 200 && link.received < sent + 64; ++i) link.Pump();
    p_state.ResumeTiming();
  }
  const auto frames = static_cast<double>(p_state.iterations());
  // The caller's thread during Send, and every thread of the process (both libraries' network
  // threads, the receiving entity) over the whole run.
  p_state.counters["allocs/frame in Send"] = static_cast<double>(inSend) / frames;
  p_state.counters["allocs/frame all threads"] = static_cast<double>(Bench::Allocations() - before) / frames;
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * frame.size()));
}
BENCHMARK(BM_EntitySendSealedFrame)->Iterations(1000);

// A sealed stream in steady state: 600 frames of 240 samples (483 bytes: the low-latency mode's
// 5 ms, one datagram), of 800 samples (1603 bytes with the type and
// count; two datagrams) or of 2048 (4099 bytes; three datagrams), each let arrive before the next, as the phone sends
// them frame after frame. Counts the heap allocations per frame of every thread: the main thread (both entities' frame
// work), and each network thread (the phone's and the receiving side's).
void BM_SealedStreamAllocations(benchmark::State& p_state) {
  SealedLink link;
  if (!link.client->IsConnected()) {
    p_state.SkipWithError("the loopback link did not come up");
    return;
  }
  const ByteArray frame(2 + 2 * static_cast<std::size_t>(p_state.range(0)), 0x11);
  long long sent = 0;
  int mostInFlight = 0;
  int mostQueued = 0;
  const auto sendOne = [&] {
    link.client->Send(0x3B, frame);
    ++sent;
    const Net::NetStatistics statistics = link.client->ConnectedPeers().front()->Statistics();
    mostInFlight = std::max(mostInFlight, statistics.WindowInUse);
    mostQueued = std::max(mostQueued, statistics.QueuedPackets);
    for (int i = 0; i < 400 && link.received < sent; ++i) link.Pump();
  };
  for (int i = 0; i < 120; ++i) sendOne();   // past every first time: pools, buffers, windows
  for (int i = 0; i < 20; ++i) link.Pump();  // the last acknowledgements
  const auto before = Bench::AllocationsPerThread();
  const auto mainBefore = Bench::ThreadAllocations();
  const auto allBefore = Bench::Allocations();
  constexpr int kFrames = 600;
  mostInFlight = mostQueued = 0;
  Bench::TraceAllocations(true);
  for (auto _ : p_state) {
    for (int i = 0; i < kFrames; ++i) sendOne();
  }
  Bench::TraceAllocations(false);
  for (int i = 0; i < 20; ++i) link.Pump();
  const auto after = Bench::AllocationsPerThread();
  const std::uint64_t all = Bench::Allocations() - allBefore;
  const std::uint64_t main = Bench::ThreadAllocations() - mainBefore;
  const double frames = static_cast<double>(p_state.iterations()) * kFrames;
  p_state.counters["allocs/frame"] = static_cast<double>(all) / frames;
  p_state.counters["allocs/frame main"] = static_cast<double>(main) / frames;
  // The other threads that allocated during the run, in the order they first allocated.
  int other = 0;
  for (std::size_t i = 0; i < after.threads; ++i) {
    const std::uint64_t during = after.counts[i] - (i < before.threads ? before.counts[i] : 0);
    if (i == Bench::ThreadIndex() || during == 0) continue;
    p_state.counters["allocs/frame thread " + std::to_string(++other)] = static_cast<double>(during) / frames;
  }
  p_state.counters["frames_received"] = static_cast<double>(link.received);
  p_state.counters["most_in_flight"] = mostInFlight;
  p_state.counters["most_queued"] = mostQueued;
}
BENCHMARK(BM_SealedStreamAllocations)
    ->ArgName("samples")
    ->Arg(240)
    ->Arg(800)
    ->Arg(2048)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One sealed frame from the phone's Send to its arrival, opened, at the receiving entity: both
// ends polled without pause (real time), the network threads in between.
void BM_SealedFrameDelivery(benchmark::State& p_state) {
  SealedLink link;
  if (!link.client->IsConnected()) {
    p_state.SkipWithError("the loopback link did not come up");
    return;
  }
  const ByteArray frame(2 + 2 * static_cast<std::size_t>(p_state.range(0)), 0x11);
  long long sent = link.received;
  const auto deliver = [&] {
    link.client->Send(0x3B, frame);
    ++sent;
    while (link.received < sent) link.runtime->Step(0.0);
  };
  for (int i = 0; i < 200; ++i) deliver();
  for (auto _ : p_state) deliver();
}
BENCHMARK(BM_SealedFrameDelivery)->ArgName("samples")->Arg(240)->Arg(800)->Arg(2048)->UseRealTime();

// Its raw cost: the seal on OpenSSL, the datagrams the protocol must cut it into (no datagram
// above 1432 bytes; 1422-byte chunks after a 10-byte header) out and in on plain sockets, and
// the opening.
void BM_RawSealedFrameOverUdp(benchmark::State& p_state) {
  const std::size_t plainSize = 3 + 2 * static_cast<std::size_t>(p_state.range(0));
  const ByteArray plain(plainSize, 0x11);
  ByteArray sealed(Bench::RawSealedSize(plainSize));
  ByteArray datagram(1432);
  ByteArray arrived(sealed.size());
  ByteArray opened(sealed.size());
  Bench::RawEnvelope sealer(ByteArray(32, 1), ByteArray(32, 2));
  Bench::RawEnvelope opener(ByteArray(32, 1), ByteArray(32, 2));
  Bench::RawPair udp;
  constexpr std::size_t kChunk = 1422;
  for (auto _ : p_state) {
    const std::size_t size = sealer.Seal(plain.data(), plain.size(), sealed.data());
    std::size_t parts = 0;
    for (std::size_t at = 0; at < size; at += kChunk, ++parts) {
      const std::size_t chunk = std::min(kChunk, size - at);
      std::copy_n(sealed.data() + at, chunk, datagram.data() + 10);
      udp.Send(datagram.data(), 10 + chunk);
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts; ++i) {
      const long got = udp.Receive(datagram.data(), datagram.size());
      if (got > 10) {
        std::copy_n(datagram.data() + 10, static_cast<std::size_t>(got) - 10, arrived.data() + at);
        at += static_cast<std::size_t>(got) - 10;
      }
    }
    benchmark::DoNotOptimize(opener.Open(arrived.data(), at, opened.data()));
  }
}
BENCHMARK(BM_RawSealedFrameOverUdp)->ArgName("samples")->Arg(240)->Arg(800)->Arg(2048)->UseRealTime();

// The same with the library's hand-over between threads: the datagrams go out in one sendmmsg
// (as the library sends them), a thread of its own blocked in recvmmsg receives and reassembles
// them and hands the sealed message through a locked queue to the sending thread, which polls
// for it as the receiving entity's frame polls for events, and opens it there.
class SealedHopReceiver {
 public:
  SealedHopReceiver(const Bench::RawPair& p_udp, std::size_t p_sealedSize)
      : udp_(p_udp), assembling_(p_sealedSize), handed_(p_sealedSize), thread_([this] { Loop(); }) {}
  SealedHopReceiver(const SealedHopReceiver&) = delete;
  SealedHopReceiver& operator=(const SealedHopReceiver&) = delete;
  ~SealedHopReceiver() {
    stop_.store(true);
    const std::uint8_t wake = 0;
    udp_.Send(&wake, 1);
    thread_.join();
  }
  // The sealed message handed over, copied into p_out; false while none is waiting.
  bool Take(ByteArray& p_out) {
    std::lock_guard lock(mutex_);
    if (!ready_) return false;
    std::copy(handed_.begin(), handed_.end(), p_out.begin());
    ready_ = false;
    return true;
  }

 private:
  void Loop() {
    constexpr std::size_t kSlot = 1500;
    ByteArray buffers(8 * kSlot);
    std::size_t at = 0;
    while (!stop_.load()) {
      const int got = udp_.ReceiveBatch(buffers.data(), kSlot, 8);
      for (int i = 0; i < got; ++i) {
        // The datagram's length is not returned by ReceiveBatch: the chunks are full but the last.
        const std::size_t chunk = std::min<std::size_t>(1422, assembling_.size() - at);
        std::copy_n(buffers.data() + static_cast<std::size_t>(i) * kSlot + 10, chunk, assembling_.data() + at);
        at += chunk;
        if (at == assembling_.size()) {
          at = 0;
          std::lock_guard lock(mutex_);
          std::swap(assembling_, handed_);
          ready_ = true;
        }
      }
    }
  }
  const Bench::RawPair& udp_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  ByteArray assembling_;
  ByteArray handed_;
  bool ready_ = false;
  std::thread thread_;
};

void BM_RawSealedFrameHop(benchmark::State& p_state) {
  const std::size_t plainSize = 3 + 2 * static_cast<std::size_t>(p_state.range(0));
  const ByteArray plain(plainSize, 0x11);
  ByteArray sealed(Bench::RawSealedSize(plainSize));
  ByteArray arrived(sealed.size());
  ByteArray opened(sealed.size());
  constexpr std::size_t kChunk = 1422;
  constexpr std::size_t kDatagram = 1432;
  ByteArray datagrams(8 * kDatagram);
  std::size_t sizes[8];
  Bench::RawEnvelope sealer(ByteArray(32, 1), ByteArray(32, 2));
  Bench::RawEnvelope opener(ByteArray(32, 1), ByteArray(32, 2));
  Bench::RawPair udp;
  {
    SealedHopReceiver receiver(udp, sealed.size());
    for (auto _ : p_state) {
      const std::size_t size = sealer.Seal(plain.data(), plain.size(), sealed.data());
      unsigned parts = 0;
      for (std::size_t at = 0; at < size && parts < 8; at += kChunk, ++parts) {
        const std::size_t chunk = std::min(kChunk, size - at);
        std::copy_n(sealed.data() + at, chunk, datagrams.data() + parts * kDatagram + 10);
        sizes[parts] = 10 + chunk;
      }
      udp.SendBatch(datagrams.data(), sizes, parts, kDatagram);
      while (!receiver.Take(arrived)) {
      }
      if (opener.Open(arrived.data(), arrived.size(), opened.data()) != plainSize) {
        p_state.SkipWithError("the reassembled message did not open");
        break;
      }
    }
  }
}
BENCHMARK(BM_RawSealedFrameHop)->ArgName("samples")->Arg(240)->Arg(800)->Arg(2048)->UseRealTime();

// EntitySend's ceiling: the seal on OpenSSL and the send of the datagrams the protocol cuts it
// into (1422-byte chunks after a 10-byte header), in one sendmmsg call as the library sends them
// on the caller's thread; the receiving socket is emptied outside the timing, as the other
// side's work is outside EntitySend's.
void BM_RawSealAndSendFrame(benchmark::State& p_state) {
  const std::size_t plainSize = 3 + 2 * static_cast<std::size_t>(p_state.range(0));
  const ByteArray plain(plainSize, 0x11);
  ByteArray sealed(Bench::RawSealedSize(plainSize));
  constexpr std::size_t kChunk = 1422;
  constexpr std::size_t kDatagram = 1432;
  ByteArray datagrams(8 * kDatagram);
  std::size_t sizes[8];
  Bench::RawEnvelope sealer(ByteArray(32, 1), ByteArray(32, 2));
  Bench::RawPair udp;
  for (auto _ : p_state) {
    const std::size_t size = sealer.Seal(plain.data(), plain.size(), sealed.data());
    unsigned parts = 0;
    for (std::size_t at = 0; at < size && parts < 8; at += kChunk, ++parts) {
      const std::size_t chunk = std::min(kChunk, size - at);
      std::copy_n(sealed.data() + at, chunk, datagrams.data() + parts * kDatagram + 10);
      sizes[parts] = 10 + chunk;
    }
    udp.SendBatch(datagrams.data(), sizes, parts, kDatagram);
    p_state.PauseTiming();
    for (unsigned i = 0; i < parts; ++i) udp.Receive(datagrams.data(), kDatagram);
    p_state.ResumeTiming();
  }
}
BENCHMARK(BM_RawSealAndSendFrame)->ArgName("samples")->Arg(2048);

const bool kTransportPairs =
    Bench::Declare(
        {"BM_SealedFrameDelivery/samples:240/real_time", "BM_RawSealedFrameHop/samples:240/real_time", ""}) &&
    Bench::Declare({"BM_SealedStreamAllocations/samples:240/iterations:1", "", "allocs/frame"}) &&
    Bench::Declare(
        {"BM_SealedFrameDelivery/samples:800/real_time", "BM_RawSealedFrameHop/samples:800/real_time", ""}) &&
    Bench::Declare(
        {"BM_SealedFrameDelivery/samples:2048/real_time", "BM_RawSealedFrameHop/samples:2048/real_time", ""}) &&
    Bench::Declare({"BM_SealedStreamAllocations/samples:800/iterations:1", "", "allocs/frame"}) &&
    Bench::Declare({"BM_SealedStreamAllocations/samples:2048/iterations:1", "", "allocs/frame"}) &&
    Bench::Declare({"BM_EntitySendSealedFrame/iterations:1000", "BM_RawSealAndSendFrame/samples:2048", ""});

}  // namespace
