// The reliable-UDP library on loopback next to raw UDP of the same sizes: throughput of
// reliable-ordered 4160-byte messages (one sealed audio frame) and one-way latency from the send
// call to the receive event, p50 and p99 as counters (microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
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
  void OnNetworkReceive(const std::shared_ptr<Net::NetPeer>&, Net::NetDataReader& p_reader, Net::DeliveryMethod) override {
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
    static Link* link = new Link;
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
    for (int i = 0; i < kBatch; ++i) link.peer->Send(message.data(), message.size(), Net::DeliveryMethod::ReliableOrdered);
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

const bool kNetPairs =
    Bench::Declare({"BM_NetReliableOrderedThroughput/real_time", "BM_RawUdpFragmentSizedThroughput/real_time", ""}) &&
    Bench::Declare({"BM_NetReliableOrderedLatency/real_time", "BM_RawUdpLatency/real_time", "p50_us"}) &&
    Bench::Declare({"BM_NetReliableOrderedLatency/real_time", "BM_RawUdpLatency/real_time", "p99_us"});

}  // namespace
