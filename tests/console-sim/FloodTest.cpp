// Regression: a flood of connection requests with wrong codes locked a phone with the right code
// out of the console. Every refused request kept a shutting-down record for 5 s in the library's
// 512-record table, so about 100 refusals a second from a few hundred ports filled it and the
// phone got "link down"; and each refusal wrote two or three log lines. Here ~2000 wrong-code
// requests a second arrive from 600 loopback ports while a phone connects and streams.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/net/NetDataWriter.h"
#include "platform/net/NetPacket.h"
#include "tests/console-sim/ConsoleSimFixture.h"

using ConsoleSim::Platform;
using Testing::ConsoleSimTest;
using Testing::Encoded;
using Testing::kCode;
using Testing::NetworkMessageType;
using Testing::Tone;

namespace {

// 600 UDP sockets on 127.0.0.1 that send wrong-code connection requests, each a fresh attempt
// (a new connection time), at a steady rate of wall time.
class LoopbackFlood {
 public:
  static constexpr int kPorts = 600;
  static constexpr double kPerSecond = 2000.0;

  explicit LoopbackFlood(int p_targetPort) {
    target_.sin_family = AF_INET;
    target_.sin_port = htons(static_cast<std::uint16_t>(p_targetPort));
    target_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < kPorts; ++i) {
      const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
      if (fd < 0) break;
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        break;
      }
      sockets_.push_back(fd);
    }
    start_ = std::chrono::steady_clock::now();
  }
  ~LoopbackFlood() {
    for (const int fd : sockets_) ::close(fd);
  }
  LoopbackFlood(const LoopbackFlood&) = delete;
  LoopbackFlood& operator=(const LoopbackFlood&) = delete;

  std::size_t Ports() const { return sockets_.size(); }

  // Sends what is due by now at the flood's rate.
  void SendDue() {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const auto due = static_cast<long>(elapsed * kPerSecond);
    for (int burst = 0; sent < due && burst < 400; ++burst) {
      Net::NetDataWriter key;
      key.Put("WRONG-0000");
      std::uint8_t request[64] = {};
      request[0] = Net::Protocol::ConnectRequest;
      Net::Wire::WriteI32(request + 1, Net::Protocol::kProtocolId);
      Net::Wire::WriteI64(request + 5, 637006032000000000LL + sent);
      std::copy(key.Data(), key.Data() + key.Length(), request + 13);
      const int fd = sockets_[static_cast<std::size_t>(sent) % sockets_.size()];
      ::sendto(fd, request, 13 + key.Length(), 0, reinterpret_cast<const sockaddr*>(&target_), sizeof target_);
      ++sent;
    }
  }

  // Ports that received at least one refusal (a Disconnect); reads what waits on each socket.
  std::size_t PortsRefused() const {
    std::size_t refused = 0;
    for (const int fd : sockets_) {
      bool got = false;
      std::uint8_t buffer[2048];
      for (;;) {
        const long length = ::recv(fd, buffer, sizeof buffer, 0);
        if (length <= 0) break;
        if (length >= 9 && Net::Protocol::PropertyOf(buffer[0]) == Net::Protocol::Disconnect) got = true;
      }
      if (got) ++refused;
    }
    return refused;
  }

  long sent = 0;

 private:
  sockaddr_in target_{};
  std::vector<int> sockets_;
  std::chrono::steady_clock::time_point start_;
};

TEST_F(ConsoleSimTest, ThePhoneWithTheCodeConnectsAndStreamsUnderAWrongCodeFlood) {
  StartSim(Options(Platform::XB1));
  LoopbackFlood flood(sim->Port());
  ASSERT_EQ(flood.Ports(), static_cast<std::size_t>(LoopbackFlood::kPorts));
  auto pump = [&](const std::function<bool()>& p_done, double p_seconds) {
    return PumpUntil(
        [&] {
          flood.SendDue();
          return p_done();
        },
        p_seconds);
  };
  // One second of flood first: with a seat per refusal the table would be full by now.
  pump([] { return false; }, 1.0);
  ASSERT_GT(flood.sent, 1500);

  auto& phone = NewPhone();
  phone.Connect(sim->Port(), kCode, Testing::TestKeys());
  ASSERT_TRUE(pump([&] { return phone.client->IsConnected(); }, 3.0));
  ASSERT_TRUE(pump([&] { return phone.Heard(NetworkMessageType::MIC_ON); }, 2.0));

  // Two seconds of audio at the pace of a microphone, while the flood goes on.
  const auto samples = Tone(96000);
  std::size_t next = 0;
  const auto streamStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(pump(
      [&] {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - streamStart).count();
        const auto due = std::min(samples.size(), static_cast<std::size_t>(elapsed * 48000.0));
        if (due > next) {
          phone.SendAudio(
              std::vector<float>(samples.begin() + static_cast<long>(next), samples.begin() + static_cast<long>(due)));
          next = due;
        }
        return Recorded(1).size() == samples.size();
      },
      5.0));
  EXPECT_EQ(Recorded(1), Encoded(samples));
  EXPECT_EQ(phone.disconnections, 0);
  EXPECT_TRUE(phone.client->IsConnected());

  // Every flooding port heard its refusal, and the refusals were counted, not written one by one.
  const auto report = sim->Report();
  EXPECT_GT(report.refusedWrongCode, 2000);
  EXPECT_EQ(flood.PortsRefused(), flood.Ports());
  const auto refusedLines = std::count_if(lines.begin(), lines.end(), [](const std::string& p_line) {
    return p_line.find("refused") != std::string::npos;
  });
  EXPECT_GE(refusedLines, 1);
  EXPECT_LE(refusedLines, 5);
  EXPECT_LE(log.Count(Engine::LogLevel::Info, "OnConnectionRequest"), 10);
}

}  // namespace
