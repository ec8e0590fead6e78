// A voice stream over a lossy link, in memory on a simulated clock: the phone sends one 800-sample
// frame (1602 bytes, reliable-ordered) every 16.7 ms for 30 s to a console whose receive path
// drops a share of the datagrams and delays the rest by 20-60 ms. Fast resends against the resend
// timer alone: the share of frames that arrive within 300 ms of being sent, the p50/p99 of
// send-to-arrival (ms), the share delivered when the stream stops, and the largest backlog behind
// the window (packets). Arguments: loss percent, fast resends on (1) or off (0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/net/NetHost.h"
#include "tests/support/net/LinkSimulator.h"

namespace {

// Frame n is due n times this after the start; 60 periods come to 1.00002 s, so 1800 frames just
// fit into 30 s.
constexpr std::int64_t kFramePeriodUs = 16'667;
constexpr std::size_t kFrameBytes = 1602;
constexpr int kStreamSeconds = 30;
constexpr std::int64_t kExampleTicks = 637006032000000000LL;

// Used by both ends, but only the console's gets a clock and a sized arrivedAt. The phone's stays
// empty, so the index check fails there before the null now is read.
struct Listener : Net::INetEventListener {
  std::shared_ptr<Net::NetPeer> peer;
  const std::vector<std::int64_t>* sentAt = nullptr;
  std::vector<std::int64_t> arrivedAt;
  const std::int64_t* now = nullptr;

  void OnPeerConnected(const std::shared_ptr<Net::NetPeer>& p_peer) override { peer = p_peer; }
  void OnConnectionRequest(Net::ConnectionRequest& p_request) override { p_request.AcceptIfKey("bench"); }
  // A payload starts with its frame's index, copied by memcpy since the position may be unaligned.
  // Shorter payloads are ignored, and a repeated index keeps its first arrival time.
  void OnNetworkReceive(const std::shared_ptr<Net::NetPeer>&, Net::NetDataReader& p_reader,
                        Net::DeliveryMethod) override {
    std::uint32_t index = 0;
    if (p_reader.AvailableBytes() < 4) return;
    std::memcpy(&index, p_reader.RawData() + p_reader.Position(), 4);
    if (index < arrivedAt.size() && arrivedAt[index] < 0) arrivedAt[index] = *now;
  }
};

struct Node {
  Net::NetEndPoint address;
  std::unique_ptr<Net::NetHost> host;
  Listener listener;
  std::int64_t lastTickUs = 0;
};

// Only the way to the console is given loss and delay; toPhone_ keeps the simulator's defaults.
// The seed is fixed, so runs with fast resends on and off start from the same random sequence.
class LossyLink {
 public:
  LossyLink(int p_lossPercent, bool p_fastResend) {
    Net::NetConfig config;
    config.FastResend = p_fastResend;
    Net::LinkSimulation up;
    up.LossPercent = p_lossPercent;
    up.MinLatencyMs = 20;
    up.MaxLatencyMs = 60;
    up.Seed = 2026;
    toConsole_ = Net::LinkSimulator(up);
    Add(phone_, "10.0.0.2", config, toConsole_);
    Add(console_, "10.0.0.1", config, toPhone_);
  }

  // Moves the clock by 1 ms and hands over what is due both ways before either host is updated and
  // polled. The callbacks pass the other node's address as the sender, which is right because the
  // link has just two ends.
  void Step() {
    nowUs_ += 1000;
    toConsole_.DeliverDue(nowUs_, [&](const Net::NetEndPoint&, const std::uint8_t* p_data, std::size_t p_size) {
      console_.host->Receive(phone_.address, p_data, p_size);
    });
    toPhone_.DeliverDue(nowUs_, [&](const Net::NetEndPoint&, const std::uint8_t* p_data, std::size_t p_size) {
      phone_.host->Receive(console_.address, p_data, p_size);
    });
    for (Node* node : {&phone_, &console_}) {
      node->host->FlushReceived();
      // With 1 ms steps from zero, Update runs at 15, 30, 45 ms and so on.
      if (nowUs_ - node->lastTickUs >= 15'000) {
        node->lastTickUs = nowUs_;
        node->host->Update();
      }
      node->host->PollEvents(node->listener);
    }
  }

  Node& Phone() { return phone_; }
  Node& Console() { return console_; }
  std::int64_t NowUs() const { return nowUs_; }
  const std::int64_t* Clock() const { return &nowUs_; }

 private:
  void Add(Node& p_node, const char* p_address, const Net::NetConfig& p_config, Net::LinkSimulator& p_out) {
    p_node.address = Net::NetEndPoint(p_address, 9050);
    // The callbacks hold this and a reference to p_out, so a LossyLink must stay where it was
    // built. Sends are stamped with the simulated time.
    p_node.host = std::make_unique<Net::NetHost>(
        p_config,
        [this, &p_out](const Net::NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) {
          p_out.Push(p_to, p_data, p_size, nowUs_);
          return 0;
        },
        [this] { return nowUs_; }, kExampleTicks);
  }

  // The clock and the simulators are declared before the nodes, so they are destroyed after the
  // hosts whose callbacks use them.
  std::int64_t nowUs_ = 0;
  Net::LinkSimulator toConsole_;
  Net::LinkSimulator toPhone_;
  Node phone_;
  Node console_;
};

double Percentile(std::vector<double> p_values, double p_share) {
  if (p_values.empty()) return 0.0;
  std::sort(p_values.begin(), p_values.end());
  return p_values[std::min(p_values.size() - 1,
                           static_cast<std::size_t>(p_share * static_cast<double>(p_values.size())))];
}

void BM_VoiceOverLossyLink(benchmark::State& p_state) {
  const auto loss = static_cast<int>(p_state.range(0));
  const bool fast = p_state.range(1) != 0;
  const int frames = kStreamSeconds * 60;
  double within300 = 0, delivered = 0, p50 = 0, p99 = 0, backlog = 0, resent = 0, fastResent = 0, datagrams = 0;
  for (auto _ : p_state) {
    LossyLink link(loss, fast);
    std::vector<std::int64_t> sentAt(static_cast<std::size_t>(frames), -1);
    link.Console().listener.now = link.Clock();
    link.Console().listener.arrivedAt.assign(sentAt.size(), -1);
    Net::NetDataWriter key;
    key.Put("bench");
    auto peer = link.Phone().host->Connect(link.Console().address, key.Data(), key.Length());
    for (int ms = 0; ms < 3000; ++ms) link.Step();  // connected, round-trip measured, MTU found
    std::vector<std::uint8_t> frame(kFrameBytes, 0x55);
    int next = 0;
    int maxQueued = 0;
    const std::int64_t start = link.NowUs();
    // Stops at 30 s without waiting for stragglers. The last frame, index 1799, leaves at 29.984
    // s, 16 ms before the end and under the 20 ms least delay, so even without loss delivered_pct
    // stays below 100.
    while (link.NowUs() - start < static_cast<std::int64_t>(kStreamSeconds) * 1'000'000) {
      // Due times count from start, so rounding to the 1 ms step does not add up: frame 1 is due
      // at 16.667 ms and leaves at 17, frame 2 at 33.334 and leaves at 34.
      if (next < frames && link.NowUs() - start >= next * kFramePeriodUs) {
        const auto index = static_cast<std::uint32_t>(next);
        std::memcpy(frame.data(), &index, 4);
        sentAt[static_cast<std::size_t>(next)] = link.NowUs();
        peer->Send(frame.data(), frame.size(), Net::DeliveryMethod::ReliableOrdered);
        ++next;
      }
      link.Step();
      maxQueued = std::max(maxQueued, peer->Statistics().QueuedPackets);
    }
    std::vector<double> latencies;
    int onTime = 0;
    const auto& arrived = link.Console().listener.arrivedAt;
    for (std::size_t i = 0; i < sentAt.size(); ++i) {
      // Missing frames are left out of the percentiles but still weigh on the shares, which divide
      // by all 1800: 1710 on time give 95 percent.
      if (sentAt[i] < 0 || arrived[i] < 0) continue;
      const double ms = static_cast<double>(arrived[i] - sentAt[i]) / 1000.0;
      latencies.push_back(ms);
      if (ms <= 300.0) ++onTime;
    }
    const Net::NetStatistics statistics = peer->Statistics();
    within300 = 100.0 * onTime / frames;
    delivered = 100.0 * static_cast<double>(latencies.size()) / frames;
    p50 = Percentile(latencies, 0.50);
    p99 = Percentile(latencies, 0.99);
    backlog = maxQueued;
    resent = static_cast<double>(statistics.ReliableResent);
    fastResent = static_cast<double>(statistics.ReliableFastResent);
    datagrams = static_cast<double>(statistics.DatagramsSent);
  }
  p_state.counters["within300ms_pct"] = within300;
  p_state.counters["delivered_pct"] = delivered;
  p_state.counters["p50_ms"] = p50;
  p_state.counters["p99_ms"] = p99;
  p_state.counters["max_queued_packets"] = backlog;
  p_state.counters["resent"] = resent;
  p_state.counters["fast_resent"] = fastResent;
  p_state.counters["datagrams"] = datagrams;
}
BENCHMARK(BM_VoiceOverLossyLink)
    ->ArgNames({"loss", "fast"})
    ->ArgsProduct({{0, 5, 10, 20, 30}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
