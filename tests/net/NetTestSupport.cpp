// The in-memory network for net tests.
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

namespace NetTest {

// The node lives on the heap and the map owns it, so the returned reference and the pointer
// captured by the send callback stay valid as more nodes are added.
MemoryNetwork::Node& MemoryNetwork::Add(const std::string& p_address, int p_port, Net::NetConfig p_config) {
  auto node = std::make_unique<Node>();
  node->address = Net::NetEndPoint(p_address, p_port);
  Node* raw = node.get();
  node->host = std::make_unique<Net::NetHost>(
      p_config,
      [this, raw](const Net::NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) {
        // Recording comes before the filter and the link, so lost datagrams are still listed as
        // sent. The host gets 0 either way and cannot tell a loss from a delivery.
        if (record_) sent_.push_back({nowUs_, raw->address, p_to, Bytes(p_data, p_data + p_size)});
        auto filter = filters_.find(std::make_pair(raw->address, p_to));
        if (filter != filters_.end() && filter->second(Bytes(p_data, p_data + p_size))) return 0;
        LinkFor(raw->address, p_to).Push(p_to, p_data, p_size, nowUs_);
        return 0;
      },
      [this] { return nowUs_; }, kExampleTicks);
  // The first Update comes one full period after the node is added, not on the next step.
  node->lastTickUs = nowUs_;
  nodes_[node->address] = std::move(node);
  return *raw;
}

Net::LinkSimulator& MemoryNetwork::LinkFor(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to) {
  auto key = std::make_pair(p_from, p_to);
  auto found = links_.find(key);
  // A pair without a configured link gets a default one on first use. A map keeps its other
  // entries in place, so this may happen while Deliver is walking the links.
  if (found == links_.end()) found = links_.emplace(key, Net::LinkSimulator{}).first;
  return found->second;
}

void MemoryNetwork::SetLink(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to,
                            const Net::LinkSimulation& p_link) {
  links_.insert_or_assign(std::make_pair(p_from, p_to), Net::LinkSimulator(p_link));
}

void MemoryNetwork::SetLinks(const Net::NetEndPoint& p_a, const Net::NetEndPoint& p_b,
                             const Net::LinkSimulation& p_link) {
  Net::LinkSimulation reverse = p_link;
  reverse.Seed = p_link.Seed * 7919u + 1u;
  SetLink(p_a, p_b, p_link);
  SetLink(p_b, p_a, reverse);
}

void MemoryNetwork::SetDropFilter(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to, DropFilter p_filter) {
  // A new filter replaces the old one. Calling an empty function throws, so to stop losing
  // datagrams set a filter that returns false.
  filters_[std::make_pair(p_from, p_to)] = std::move(p_filter);
}

void MemoryNetwork::Inject(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to, const Bytes& p_bytes) {
  // Throws if no node has the target address; the sender's address needs none. Links, filters, the
  // record and the online flag are all bypassed.
  Node& node = *nodes_.at(p_to);
  node.host->Receive(p_from, p_bytes.data(), p_bytes.size());
  node.host->FlushReceived();
}

void MemoryNetwork::Deliver() {
  // Datagrams sent during a delivery at zero latency go out in the same step; bounded in case
  // two hosts answer each other forever.
  for (int round = 0; round < 1000; ++round) {
    bool any = false;
    for (auto& [key, link] : links_) {
      auto next = link.NextDueUs();
      if (!next || *next > nowUs_) continue;
      any = true;
      const Net::NetEndPoint& from = key.first;
      link.DeliverDue(nowUs_, [&](const Net::NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) {
        auto found = nodes_.find(p_to);
        // The datagram has already left its link, so one for an offline or unknown address is lost
        // rather than kept for later.
        if (found == nodes_.end() || !found->second->online) return;
        found->second->host->Receive(from, p_data, p_size);
      });
    }
    for (auto& [address, node] : nodes_) {
      if (node->online) node->host->FlushReceived();
    }
    if (!any) return;
  }
  ADD_FAILURE() << "datagrams kept bouncing within one millisecond";
}

void MemoryNetwork::Step() {
  nowUs_ += 1000;
  Deliver();
  for (auto& [address, node] : nodes_) {
    if (!node->online) continue;
    if (node->tickWhenDue) {
      if (node->host->UpdateIfDue()) ++node->ticks;
      continue;
    }
    const std::int64_t period = static_cast<std::int64_t>(node->host->Settings().UpdateTime) * 1000;
    if (nowUs_ - node->lastTickUs >= period) {
      node->lastTickUs = nowUs_;
      node->host->Update();
      ++node->ticks;
    }
  }
  Deliver();
  for (auto& [address, node] : nodes_) {
    if (node->online && node->poll) node->host->PollEvents(node->listener);
  }
}

void MemoryNetwork::Run(int p_ms) {
  for (int i = 0; i < p_ms; ++i) Step();
}

bool MemoryNetwork::RunUntil(const std::function<bool()>& p_condition, int p_maxMs) {
  for (int i = 0; i < p_maxMs; ++i) {
    // Tested before stepping, so a condition that already holds leaves the clock where it is.
    if (p_condition()) return true;
    Step();
  }
  return p_condition();
}

std::vector<Datagram> MemoryNetwork::SentBetween(const Net::NetEndPoint& p_from, const Net::NetEndPoint& p_to,
                                                 int p_property) const {
  std::vector<Datagram> out;
  for (const Datagram& datagram : sent_) {
    // The low five bits hold the property, so 0x2C and 0x0C both match 0x0C whatever the
    // connection number. A negative property matches everything. The result holds copies, which
    // outlast a clear of the record.
    if (datagram.from == p_from && datagram.to == p_to &&
        (p_property < 0 || (datagram.bytes[0] & 0x1F) == p_property)) {
      out.push_back(datagram);
    }
  }
  return out;
}

Pair::Pair(Net::NetConfig p_config) {
  server = &network.Add(serverAddress.Address(), serverAddress.Port(), p_config);
  client = &network.Add(clientAddress.Address(), clientAddress.Port(), p_config);
}

std::shared_ptr<Net::NetPeer> Pair::Connect(const std::string& p_key) {
  Net::NetDataWriter key;
  key.Put(p_key);
  // The peer comes back before the handshake is done; it connects only as the network is run.
  return client->host->Connect(serverAddress, key.Data(), key.Length());
}

std::shared_ptr<Net::NetPeer> Pair::ConnectAndWait() {
  auto peer = Connect();
  EXPECT_TRUE(network.RunUntil(
      [&] { return !client->listener.connected.empty() && !server->listener.connected.empty(); }, 20000));
  return peer;
}

std::shared_ptr<Net::NetPeer> Pair::ServerPeer() const {
  // Gives the newest connection, so after a reconnect it is not the first peer.
  return server->listener.connected.empty() ? nullptr : server->listener.connected.back();
}

Bytes Pattern(std::size_t p_size, std::uint32_t p_seed) {
  Bytes bytes(p_size);
  // The same size and seed give the same bytes, so a test can rebuild what it sent. Unsigned
  // arithmetic wraps as intended, and the top byte is used because the low bits of such a
  // generator repeat quickly. With seed 0 the state goes from 1 to 1015568748, and the first byte
  // is 60.
  std::uint32_t state = p_seed * 2654435761u + 1u;
  for (auto& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace NetTest
