// Test helpers for the net library: a listener that records every event, and an in-memory network
// that pumps NetHosts on a manual clock (1 ms steps) through optional link simulators.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/NetEvents.h"
#include "platform/net/NetHost.h"
#include "tests/support/net/LinkSimulator.h"

namespace NetTest {

using Bytes = std::vector<std::uint8_t>;

// Example connection time of the wire examples: 2019-08-05T12:00:00Z.
inline constexpr std::int64_t kExampleTicks = 637006032000000000LL;

struct ReceivedMessage {
  std::shared_ptr<Net::NetPeer> peer;
  Bytes bytes;
  Net::DeliveryMethod method;
};
struct Disconnection {
  std::shared_ptr<Net::NetPeer> peer;
  Net::DisconnectReason reason;
  int socketError;
  Bytes data;
};
struct Unconnected {
  Net::NetEndPoint from;
  Bytes bytes;
  Net::UnconnectedMessageType type;
};

class Recorder : public Net::INetEventListener {
 public:
  // What to do with a request; the default accepts the key "key".
  std::function<void(Net::ConnectionRequest&)> decide = [](Net::ConnectionRequest& p_request) {
    p_request.AcceptIfKey("key");
  };

  std::vector<std::shared_ptr<Net::NetPeer>> connected;
  std::vector<Disconnection> disconnected;
  std::vector<ReceivedMessage> received;
  std::vector<Unconnected> unconnected;
  std::vector<std::pair<Net::NetEndPoint, int>> errors;
  std::vector<int> latencies;
  std::vector<std::shared_ptr<Net::ConnectionRequest>> requests;
  std::vector<std::thread::id> callbackThreads;

  void OnPeerConnected(const std::shared_ptr<Net::NetPeer>& p_peer) override {
    Note();
    connected.push_back(p_peer);
  }
  void OnPeerDisconnected(const std::shared_ptr<Net::NetPeer>& p_peer, const Net::DisconnectInfo& p_info) override {
    Note();
    Net::NetDataReader data = p_info.AdditionalData;
    disconnected.push_back({p_peer, p_info.Reason, p_info.SocketErrorCode, data.GetRemainingBytes()});
  }
  void OnNetworkError(const Net::NetEndPoint& p_endPoint, int p_socketError) override {
    Note();
    errors.emplace_back(p_endPoint, p_socketError);
  }
  void OnNetworkReceive(const std::shared_ptr<Net::NetPeer>& p_peer, Net::NetDataReader& p_reader,
                        Net::DeliveryMethod p_method) override {
    Note();
    received.push_back({p_peer, p_reader.GetRemainingBytes(), p_method});
  }
  void OnNetworkReceiveUnconnected(const Net::NetEndPoint& p_endPoint, Net::NetDataReader& p_reader,
                                   Net::UnconnectedMessageType p_type) override {
    Note();
    unconnected.push_back({p_endPoint, p_reader.GetRemainingBytes(), p_type});
  }
  void OnNetworkLatencyUpdate(const std::shared_ptr<Net::NetPeer>&, int p_latencyMs) override {
    Note();
    latencies.push_back(p_latencyMs);
  }
  void OnConnectionRequest(Net::ConnectionRequest& p_request) override {
    Note();
    requests.push_back(p_request.shared_from_this());
    if (decide) decide(p_request);
  }

 private:
  void Note() { callbackThreads.push_back(std::this_thread::get_id()); }
};

struct Datagram {
  std::int64_t timeUs;
  Net::NetEndPoint from;
  Net::NetEndPoint to;
  Bytes bytes;
};

// Hosts on a manual clock joined by in-memory links. Every datagram sent is also recorded.
class MemoryNetwork {
 public:
  struct Node {
    Net::NetEndPoint address;
    std::unique_ptr<Net::NetHost> host;
    Recorder listener;
    std::int64_t lastTickUs = 0;
    bool online = true;  // an offline node neither receives nor ticks (a silent peer)
    bool poll = true;
    // Ticks only when a timer is due (as the manager's thread does) instead of every UpdateTime.
    bool tickWhenDue = false;
    int ticks = 0;  // ticks that ran
  };

  MemoryNetwork() = default;
  MemoryNetwork(const MemoryNetwork&) = delete;
  MemoryNetwork& operator=(const MemoryNetwork&) = delete;

  Node& Add(const std::string& p_address, int p_port, Net::NetConfig p_config = {});
  Node& At(const Net::NetEndPoint& p_address) { return *nodes_.at(p_address); }
  // The link from one node to another (either may be an address without a node).
  void SetLink(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to, const Net::LinkSimulation& p_link);
  // Both directions between two nodes.
  void SetLinks(const Net::NetEndPoint& p_a, const Net::NetEndPoint& p_b, const Net::LinkSimulation& p_link);

  // Datagrams from one node to another for which the filter returns true are lost (after being
  // recorded as sent), before the link's own simulation.
  using DropFilter = std::function<bool(const Bytes&)>;
  void SetDropFilter(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to, DropFilter p_filter);

  // A datagram from anywhere, delivered at once (for crafted packets).
  void Inject(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to, const Bytes& p_bytes);

  // Advances the clock in 1 ms steps: deliveries, flushes, ticks and polls.
  void Run(int p_ms);
  // Runs until the condition holds or the time is up; true when it held.
  bool RunUntil(const std::function<bool()>& p_condition, int p_maxMs);

  std::int64_t NowUs() const { return nowUs_; }
  std::vector<Datagram>& Sent() { return sent_; }
  // Off for long runs that would otherwise keep every datagram.
  void RecordDatagrams(bool p_record) { record_ = p_record; }
  // Recorded datagrams from one address to another whose first byte's property is p_property.
  std::vector<Datagram> SentBetween(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to,
                                    int p_property = -1) const;

 private:
  void Step();
  void Deliver();
  Net::LinkSimulator& LinkFor(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to);

  std::int64_t nowUs_ = 0;
  std::map<Net::NetEndPoint, std::unique_ptr<Node>> nodes_;
  std::map<std::pair<Net::NetEndPoint, Net::NetEndPoint>, Net::LinkSimulator> links_;
  std::map<std::pair<Net::NetEndPoint, Net::NetEndPoint>, DropFilter> filters_;
  std::vector<Datagram> sent_;
  bool record_ = true;
};

// A pair of nodes: a server on 10.0.0.1:9050 and a client on 10.0.0.2:5000 (addresses of the
// in-memory network only; nothing goes on a real wire).
struct Pair {
  explicit Pair(Net::NetConfig p_config = {});
  std::shared_ptr<Net::NetPeer> Connect(const std::string& p_key = "key");
  // Connects and runs until both sides report the connection.
  std::shared_ptr<Net::NetPeer> ConnectAndWait();
  std::shared_ptr<Net::NetPeer> ServerPeer() const;

  MemoryNetwork network;
  Net::NetEndPoint serverAddress{"10.0.0.1", 9050};
  Net::NetEndPoint clientAddress{"10.0.0.2", 5000};
  MemoryNetwork::Node* server;
  MemoryNetwork::Node* client;
};

Bytes Pattern(std::size_t p_size, std::uint32_t p_seed);

}  // namespace NetTest
