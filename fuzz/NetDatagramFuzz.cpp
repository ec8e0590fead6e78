// Fuzzes the protocol core's datagram entry. The input is a script of datagrams, each with a
// selector byte: which endpoint it comes from (the connected peer, a peer still connecting, a
// stranger) and how far the clock moves before it. Nothing may crash, read out of bounds or grow
// without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net/NetEvents.h"
#include "platform/net/NetHost.h"
#include "platform/net/NetPacket.h"

namespace {

// Accepts every request, reads every message to its end and answers some of them, so the
// application-facing paths run too.
class Listener : public Net::INetEventListener {
 public:
  void OnConnectionRequest(Net::ConnectionRequest& p_request) override {
    Net::NetDataReader data = p_request.Data();
    std::string key;
    if (data.TryGetString(key) && key.size() % 2 == 1) {
      p_request.Reject();
    } else {
      p_request.Accept();
    }
  }
  void OnNetworkReceive(const std::shared_ptr<Net::NetPeer>& p_peer, Net::NetDataReader& p_reader,
                        Net::DeliveryMethod p_method) override {
    const std::vector<std::uint8_t> bytes = p_reader.GetRemainingBytes();
    if (!bytes.empty() && bytes[0] % 4 == 0) p_peer->Send(bytes.data(), bytes.size(), p_method);
    if (!bytes.empty() && bytes[0] == 0xFF) p_peer->Disconnect();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  std::int64_t nowUs = 0;
  std::size_t sentBytes = 0;
  Net::NetConfig config;
  config.UnconnectedMessagesEnabled = true;
  config.BroadcastReceiveEnabled = true;
  Net::NetHost host(
      config,
      [&](const Net::NetEndPoint&, const std::uint8_t*, std::size_t p_bytes) {
        sentBytes += p_bytes;
        return 0;
      },
      [&] { return nowUs; }, 637006032000000000LL);
  Listener listener;

  // A connected peer (it asked us), and one we are still connecting to.
  const Net::NetEndPoint peer("10.0.0.2", 5000);
  const Net::NetEndPoint server("10.0.0.3", 9050);
  const Net::NetEndPoint stranger("10.0.0.4", 7000);
  const std::uint8_t request[] = {0x05, 0x09, 0, 0, 0, 0, 0x20, 0x24, 0x71, 0x9C, 0x19, 0xD7, 0x08, 0, 0, 0, 0};
  host.Receive(peer, request, sizeof request);
  host.PollEvents(listener);
  const std::uint8_t key[] = {0, 0, 0, 0};
  host.Connect(server, key, sizeof key);

  std::size_t position = 0;
  while (position + 3 <= p_size) {
    const std::uint8_t selector = p_data[position];
    const std::size_t length = Net::Wire::ReadU16(p_data + position + 1) % 1500;
    position += 3;
    const std::size_t available = std::min(length, p_size - position);
    const Net::NetEndPoint& from = (selector & 3) == 0 ? stranger : ((selector & 3) == 1 ? server : peer);
    nowUs += static_cast<std::int64_t>(selector >> 2) * 997;  // up to ~63 ms per datagram
    host.Receive(from, p_data + position, available);
    position += available;
    if ((selector & 0x40) != 0) host.FlushReceived();
    if ((selector & 0x80) != 0) host.Update();
    host.PollEvents(listener);
  }
  host.Update();
  host.PollEvents(listener);
  return 0;
}
