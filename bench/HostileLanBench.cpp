// What a stranger's flood costs the protocol core, in memory (no sockets): a wrong-key connect
// request refused as it arrives, and a forged channel packet refused by a sealed link's tag
// check before it takes a sequence number. items_per_second is the flood rate one core absorbs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/KeyedCiphers.h"
#include "platform/net/NetDataWriter.h"
#include "platform/net/NetHost.h"
#include "platform/net/NetPacket.h"
#include "platform/net/NetPeer.h"
#include "transport/AESThenHMAC.h"

namespace {

namespace Protocol = Net::Protocol;
// Passed to each host at construction, and also the starting point for the times written into the
// flood's requests.
constexpr std::int64_t kExampleTicks = 637006032000000000LL;

// The send callback drops each datagram and returns 0, so no socket is involved. The clock reads
// through p_now, so the caller moves time by hand and must keep that variable alive as long as the
// host.
std::unique_ptr<Net::NetHost> Host(const std::int64_t* p_now) {
  return std::make_unique<Net::NetHost>(
      Net::NetConfig{}, [](const Net::NetEndPoint&, const std::uint8_t*, std::size_t) { return 0; },
      [p_now] { return *p_now; }, kExampleTicks);
}

// Lays out a connect request by hand: the type in byte 0, the protocol id in bytes 1 to 4, the
// time in bytes 5 to 12, then the key as NetDataWriter encodes it, starting at
// kConnectRequestHeaderSize. Header bytes not written here stay 0.
std::vector<std::uint8_t> Request(std::int64_t p_time, const std::string& p_key) {
  Net::NetDataWriter key;
  key.Put(p_key);
  std::vector<std::uint8_t> request(Protocol::kConnectRequestHeaderSize + key.Length(), 0);
  request[0] = Protocol::ConnectRequest;
  Net::Wire::WriteI32(request.data() + 1, Protocol::kProtocolId);
  Net::Wire::WriteI64(request.data() + 5, p_time);
  std::copy(key.Data(), key.Data() + key.Length(), request.begin() + Protocol::kConnectRequestHeaderSize);
  return request;
}

void BM_WrongKeyRequestRefusedOnArrival(benchmark::State& p_state) {
  std::int64_t now = 0;
  auto host = Host(&now);
  host->AcceptedKeys(std::vector<std::string>{"the-right-code"});
  std::vector<Net::NetEndPoint> strangers;
  // Dividing by 250 keeps both address parts in range: the last stranger, 4095, gets 16 and 95,
  // with port 24095.
  for (int i = 0; i < 4096; ++i)
    strangers.emplace_back("10.9." + std::to_string(i / 250) + "." + std::to_string(i % 250), 20000 + i);
  std::int64_t time = kExampleTicks;
  std::size_t next = 0;
  for (auto _ : p_state) {
    // The time rises with each request, so no two are identical even when a stranger's turn comes
    // round again. Building the request is inside the timed loop and is part of the figure.
    const auto request = Request(++time, "wrong-code");
    host->Receive(strangers[next++ % strangers.size()], request.data(), request.size());
    now += 10;
  }
  p_state.SetItemsProcessed(p_state.iterations());
  // How many records the host holds after the flood, to be read against the 4096 distinct senders.
  p_state.counters["records"] = static_cast<double>(host->RecordCount());
}
BENCHMARK(BM_WrongKeyRequestRefusedOnArrival);

void BM_ForgedPacketRefusedByTheTagGate(benchmark::State& p_state) {
  std::int64_t now = 0;
  std::vector<std::uint8_t> lastSent;
  Net::NetHost client(
      Net::NetConfig{},
      [&lastSent](const Net::NetEndPoint&, const std::uint8_t* p_data, std::size_t p_size) {
        // Keeps the latest datagram, because the accept below has to be built from the connect
        // request.
        lastSent.assign(p_data, p_data + p_size);
        return 0;
      },
      [&now] { return now; }, kExampleTicks);
  const Net::NetEndPoint console("10.0.0.1", 9050);
  auto key = std::make_shared<Crypto::HmacSha256Key>(std::vector<std::uint8_t>(32, 9));
  // The lambda holds its own shared_ptr, so the key lives as long as the gate does.
  client.SetMessageGate(console, [key](const std::uint8_t* p_data, std::size_t p_size) {
    return Haldor::LiteNetNetworking::AESThenHMAC::TagMatches(*key, {p_data, p_size});
  });
  Net::NetDataWriter code;
  code.Put("code");
  auto peer = client.Connect(console, code.Data(), code.Length());
  // The console's accept of the request just sent: the link is up.
  std::uint8_t accept[Protocol::kConnectAcceptSize] = {Protocol::ConnectAccept};
  // The accept carries back the time from bytes 5 to 12 of the request. The size check keeps the
  // read inside the captured datagram if nothing suitable was sent.
  if (lastSent.size() >= Protocol::kConnectRequestHeaderSize) {
    Net::Wire::WriteI64(accept + 1, Net::Wire::ReadI64(lastSent.data() + 5));
  }
  client.Receive(console, accept, sizeof accept);
  // Without a connected peer the loop would time some other path than the tag check, so the run
  // ends with an error instead.
  if (!peer || peer->ConnectionState() != Net::ConnectionState::Connected) {
    p_state.SkipWithError("the link did not come up");
    return;
  }
  // Four header bytes (type, two of sequence number, one for the delivery method) and 64 of
  // filler.
  std::vector<std::uint8_t> forged(4 + 64, 0xA5);  // a sealed short message's size, no valid tag
  forged[0] = Protocol::Channeled;
  forged[3] = 2;  // ReliableOrdered
  int sequence = 0;
  for (auto _ : p_state) {
    // A new sequence number each time, running from 0 to kMaxSequence - 1 and then starting over.
    Net::Wire::WriteU16(forged.data() + 1, static_cast<std::uint16_t>(sequence++ % Protocol::kMaxSequence));
    client.Receive(console, forged.data(), forged.size());
  }
  p_state.SetItemsProcessed(p_state.iterations());
  // Equals the iteration count when the gate refused every forged packet; a lower number means
  // some took another path.
  p_state.counters["refused"] = static_cast<double>(peer->Statistics().GateRefused);
}
BENCHMARK(BM_ForgedPacketRefusedByTheTagGate);

}  // namespace
