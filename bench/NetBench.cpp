// The reliable-UDP library on loopback next to raw UDP doing the same work: throughput of
// reliable-ordered 4160-byte messages (one sealed audio frame) against the protocol's three
// datagrams each (plain calls and sendmmsg/recvmmsg), and one-way latency from the send call to
// the receive event against three datagrams received on a thread of their own and handed to
// the sending thread, p50 and p99 as counters (microseconds).
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/Ceilings.h"
#include "bench/RawUdp.h"
#include "platform/net/NetManager.h"

namespace {

constexpr std::size_t kMessageSize = 4160;
constexpr int kBatch = 16;

using Clock = std::chrono::steady_clock;

struct Counting : Net::INetEventListener {
  std::shared_ptr<Net::NetPeer> peer;
  long received = 0;
  void OnPeerConnected(const std::shared_ptr<Net::NetPeer>& p_peer) override { peer = p_peer; }
  void OnNetworkReceive(const std::shared_ptr<Net::NetPeer>&, Net::NetDataReader& p_reader,
                        Net::DeliveryMethod) override {
    benchmark::DoNotOptimize(p_reader.RawData());
    ++received;
  }
  void OnConnectionRequest(Net::ConnectionRequest& p_request) override { p_request.AcceptIfKey("bench"); }
};

// One connected pair for every benchmark, warmed up until MTU discovery has reached 1432 bytes.
struct Link {
  Counting serverEvents;
  Counting clientEvents;
  Net::NetManager server{&serverEvents};
  Net::NetManager client{&clientEvents};
  std::shared_ptr<Net::NetPeer> peer;
  bool ready = false;

  Link() {
    if (!server.Start() || !client.Start()) return;
    peer = client.Connect("127.0.0.1", server.LocalPort(), "bench");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && !(serverEvents.peer && peer->Mtu() == 1432 && serverEvents.peer->Mtu() == 1432)) {
      server.PollEvents();
      client.PollEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ready = peer && peer->ConnectionState() == Net::ConnectionState::Connected;
  }

  // Never destroyed: the library's per-thread send buffers of the main thread are gone by the
  // time static objects are, and stopping a manager then would use them.
  static Link& Get() {
    static Link* link = new Link;  // NOLINT(cppcoreguidelines-owning-memory): never destroyed, as said
    return *link;
  }
};

using Bench::RawPair;

void ReportPercentiles(benchmark::State& p_state, std::vector<double>& p_samples) {
  if (p_samples.empty()) return;
  std::sort(p_samples.begin(), p_samples.end());
  p_state.counters["p50_us"] = p_samples[p_samples.size() / 2];
  p_state.counters["p99_us"] = p_samples[std::min(p_samples.size() - 1, p_samples.size() * 99 / 100)];
}

void BM_NetReliableOrderedThroughput(benchmark::State& p_state) {
  Link& link = Link::Get();
  if (!link.ready) {
    p_state.SkipWithError("no loopback connection");
    return;
  }
  // Sustained rate: a batch goes out while the previous one is still arriving (at most two
  // batches in flight, well inside the 64-packet window of 3-fragment messages).
  const std::vector<std::uint8_t> message(kMessageSize, 0x5A);
  long sent = link.serverEvents.received;
  for (auto _ : p_state) {
    for (int i = 0; i < kBatch; ++i)
      link.peer->Send(message.data(), message.size(), Net::DeliveryMethod::ReliableOrdered);
    sent += kBatch;
    while (link.serverEvents.received < sent - kBatch) link.server.PollEvents();
  }
  while (link.serverEvents.received < sent) link.server.PollEvents();
  p_state.SetBytesProcessed(p_state.iterations() * kBatch * static_cast<std::int64_t>(kMessageSize));
  p_state.SetItemsProcessed(p_state.iterations() * kBatch);
}
BENCHMARK(BM_NetReliableOrderedThroughput)->UseRealTime();

void BM_RawUdpThroughput(benchmark::State& p_state) {
  RawPair raw;
  std::vector<std::uint8_t> message(kMessageSize, 0x5A);
  std::vector<std::uint8_t> buffer(kMessageSize + 64);
  for (auto _ : p_state) {
    for (int i = 0; i < kBatch; ++i) raw.Send(message.data(), kMessageSize);
    for (int i = 0; i < kBatch; ++i) raw.Receive(buffer.data(), buffer.size());
  }
  p_state.SetBytesProcessed(p_state.iterations() * kBatch * static_cast<std::int64_t>(kMessageSize));
  p_state.SetItemsProcessed(p_state.iterations() * kBatch);
}
BENCHMARK(BM_RawUdpThroughput)->UseRealTime();

// The same messages cut the way the protocol must cut them: no datagram above 1432 bytes (the
// console's receive buffer), so 4160 bytes travel as 1432 + 1432 + 1326 on the wire.
void BM_RawUdpFragmentSizedThroughput(benchmark::State& p_state) {
  RawPair raw;
  std::vector<std::uint8_t> message(kMessageSize, 0x5A);
  std::vector<std::uint8_t> buffer(kMessageSize + 64);
  const std::size_t parts[] = {1432, 1432, kMessageSize - 2 * 1422 + 10};  // 1422-byte chunks + 10-byte headers
  for (auto _ : p_state) {
    for (int i = 0; i < kBatch; ++i) {
      for (std::size_t part : parts) raw.Send(message.data(), part);
    }
    for (int i = 0; i < kBatch * 3; ++i) raw.Receive(buffer.data(), buffer.size());
  }
  p_state.SetBytesProcessed(p_state.iterations() * kBatch * static_cast<std::int64_t>(kMessageSize));
  p_state.SetItemsProcessed(p_state.iterations() * kBatch);
}
BENCHMARK(BM_RawUdpFragmentSizedThroughput)->UseRealTime();

void BM_NetReliableOrderedLatency(benchmark::State& p_state) {
  Link& link = Link::Get();
  if (!link.ready) {
    p_state.SkipWithError("no loopback connection");
    return;
  }
  const std::vector<std::uint8_t> message(kMessageSize, 0x3C);
  std::vector<double> samples;
  for (auto _ : p_state) {
    const long target = link.serverEvents.received + 1;
    const auto start = Clock::now();
    link.peer->Send(message.data(), message.size(), Net::DeliveryMethod::ReliableOrdered);
    while (link.serverEvents.received < target) link.server.PollEvents();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  ReportPercentiles(p_state, samples);
}
BENCHMARK(BM_NetReliableOrderedLatency)->UseRealTime();

void BM_RawUdpLatency(benchmark::State& p_state) {
  RawPair raw;
  std::vector<std::uint8_t> message(kMessageSize, 0x3C);
  std::vector<std::uint8_t> buffer(kMessageSize + 64);
  std::vector<double> samples;
  for (auto _ : p_state) {
    const auto start = Clock::now();
    raw.Send(message.data(), kMessageSize);
    raw.Receive(buffer.data(), buffer.size());
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  ReportPercentiles(p_state, samples);
}
BENCHMARK(BM_RawUdpLatency)->UseRealTime();

// The same fragments in one sendmmsg of the batch and recvmmsg calls: the fewest system calls
// plain UDP needs for this work.
void BM_RawUdpBatchedFragmentThroughput(benchmark::State& p_state) {
  RawPair raw;
  std::vector<std::uint8_t> message(kMessageSize, 0x5A);
  constexpr unsigned kDatagrams = kBatch * 3;
  std::vector<std::uint8_t> buffers(kDatagrams * 1500);
  std::size_t sizes[kDatagrams];
  for (unsigned i = 0; i < kDatagrams; ++i) sizes[i] = i % 3 == 2 ? kMessageSize - 2 * 1422 + 10 : 1432;
  for (auto _ : p_state) {
    raw.SendBatch(message.data(), sizes, kDatagrams);
    for (unsigned got = 0; got < kDatagrams;) {
      const int now = raw.ReceiveBatch(buffers.data(), 1500, kDatagrams - got);
      if (now <= 0) break;
      got += static_cast<unsigned>(now);
    }
  }
  p_state.SetBytesProcessed(p_state.iterations() * kBatch * static_cast<std::int64_t>(kMessageSize));
  p_state.SetItemsProcessed(p_state.iterations() * kBatch);
}
BENCHMARK(BM_RawUdpBatchedFragmentThroughput)->UseRealTime();

// The latency ceiling with the library's work: the message as its three datagrams, received by
// a thread of its own (blocked in recvmmsg, as the library's network thread waits in poll),
// reassembled there and handed through a locked queue to the sending thread, which polls for it
// as the app's frame polls for events.
class HopReceiver {
 public:
  explicit HopReceiver(const RawPair& p_raw) : raw_(p_raw), thread_([this] { Loop(); }) {}
  HopReceiver(const HopReceiver&) = delete;
  HopReceiver& operator=(const HopReceiver&) = delete;
  ~HopReceiver() {
    stop_.store(true);
    const std::uint8_t wake = 0;
    raw_.Send(&wake, 1);
    thread_.join();
  }
  // The messages handed over so far (what PollEvents would raise).
  long Poll() {
    std::lock_guard lock(mutex_);
    handed_ += queued_;
    queued_ = 0;
    return handed_;
  }

 private:
  void Loop() {
    std::vector<std::uint8_t> buffers(3 * 1500);
    std::vector<std::uint8_t> message(kMessageSize);
    std::size_t at = 0;
    while (!stop_.load()) {
      const int got = raw_.ReceiveBatch(buffers.data(), 1500, 3);
      for (int i = 0; i < got; ++i) {
        const std::size_t size = i == 2 ? kMessageSize - 2 * 1422 : 1422;
        std::memcpy(message.data() + std::min(at, kMessageSize - size), buffers.data() + i * 1500 + 10, size);
        at += size;
        if (at >= kMessageSize) {
          at = 0;
          std::lock_guard lock(mutex_);
          ++queued_;
        }
      }
    }
  }
  const RawPair& raw_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  long queued_ = 0;
  long handed_ = 0;
  std::thread thread_;
};

void BM_RawUdpHopLatency(benchmark::State& p_state) {
  RawPair raw;
  std::vector<std::uint8_t> message(kMessageSize, 0x3C);
  const std::size_t sizes[] = {1432, 1432, kMessageSize - 2 * 1422 + 10};
  std::vector<double> samples;
  {
    HopReceiver receiver(raw);
    long expected = 0;
    for (auto _ : p_state) {
      ++expected;
      const auto start = Clock::now();
      for (std::size_t size : sizes) raw.Send(message.data(), size);
      while (receiver.Poll() < expected) {
      }
      samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  ReportPercentiles(p_state, samples);
}
BENCHMARK(BM_RawUdpHopLatency)->UseRealTime();

const bool kNetPairs =
    Bench::Declare({"BM_NetReliableOrderedThroughput/real_time",
                    "BM_RawUdpFragmentSizedThroughput/real_time|BM_RawUdpBatchedFragmentThroughput/real_time", ""}) &&
    Bench::Declare({"BM_NetReliableOrderedLatency/real_time", "BM_RawUdpHopLatency/real_time", "p50_us"}) &&
    Bench::Declare({"BM_NetReliableOrderedLatency/real_time", "BM_RawUdpHopLatency/real_time", "p99_us"});

}  // namespace
