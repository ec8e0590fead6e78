// The console under load: eight phones streaming at once lose no sample, and a flood of
// connection requests with a wrong key from one socket does not stop them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tests/console-sim/ConsoleSimFixture.h"

using Testing::ConsoleSimTest;
using Testing::Encoded;
using Testing::NetworkMessageType;
using Testing::Tone;

namespace {

constexpr int kPhones = 8;
constexpr int kChunk = 960;  // 20 ms at 48000 Hz

// Seconds of streaming: 3 keeps the test short; bench/console-load.sh sets 60.
double StreamSeconds() {
  const char* text = std::getenv("COMPANION_LOAD_SECONDS");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0 ? seconds : 3.0;
}

// Connection requests as a stranger sends them: the protocol's request header with a new
// connection time each, and a connection key that is not the console's.
class WrongKeyFlood {
 public:
  explicit WrongKeyFlood(int p_port) : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(static_cast<std::uint16_t>(p_port));
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~WrongKeyFlood() { ::close(socket_); }
  WrongKeyFlood(const WrongKeyFlood&) = delete;
  WrongKeyFlood& operator=(const WrongKeyFlood&) = delete;

  void Send(int p_count) {
    static constexpr char kKey[] = "NOT-THE-CODE";
    for (int i = 0; i < p_count; ++i) {
      std::uint8_t request[13 + 4 + sizeof kKey - 1] = {0x05, 9, 0, 0, 0};
      const std::int64_t connectTime = 638000000000000000LL + sent_;
      std::memcpy(request + 5, &connectTime, 8);  // little-endian, as the wire wants
      const std::int32_t length = sizeof kKey - 1;
      std::memcpy(request + 13, &length, 4);
      std::memcpy(request + 17, kKey, sizeof kKey - 1);
      if (::sendto(socket_, request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_) ==
          static_cast<ssize_t>(sizeof request)) {
        ++sent_;
      }
    }
  }
  int Sent() const { return sent_; }

 private:
  int socket_;
  sockaddr_in to_{};
  int sent_ = 0;
};

class LoadTest : public ConsoleSimTest {
 protected:
  // Every phone streams its own tone in real time, 20 ms at a time; p_perChunk runs beside.
  std::vector<std::vector<float>> StreamFromAll(const std::function<void()>& p_perChunk = {}) {
    const int chunks = static_cast<int>(StreamSeconds() * 48000 / kChunk);
    std::vector<std::vector<float>> tones;
    for (int p = 0; p < kPhones; ++p) tones.push_back(Tone(chunks * kChunk, 220.0 + 110.0 * p));
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < chunks; ++i) {
      for (int p = 0; p < kPhones; ++p) {
        const auto& tone = tones[static_cast<std::size_t>(p)];
        const std::vector<float> chunk(tone.begin() + i * kChunk, tone.begin() + (i + 1) * kChunk);
        EXPECT_EQ(phones[static_cast<std::size_t>(p)]->SendAudio(chunk), 1) << "phone " << p + 1 << ", chunk " << i;
      }
      if (p_perChunk) p_perChunk();
      next += std::chrono::milliseconds(20);
      while (std::chrono::steady_clock::now() < next) PumpFrames(1);
    }
    return tones;
  }

  void ConnectAll() {
    auto options = Options();
    options.maxPhones = kPhones;
    StartSim(std::move(options));
    for (int p = 0; p < kPhones; ++p) ConnectedPhone();
    ASSERT_TRUE(PumpUntil([&] {
      for (const auto& phone : phones) {
        if (!phone->Heard(NetworkMessageType::MIC_ON)) return false;
      }
      return true;
    }));
  }

  // Each phone's samples arrived whole, in order, under its own seat.
  void ExpectEverySample(const std::vector<std::vector<float>>& p_tones) {
    std::vector<std::vector<std::int16_t>> sent;
    for (const auto& tone : p_tones) sent.push_back(Encoded(tone));
    ASSERT_TRUE(PumpUntil([&] {
      for (int p = 0; p < kPhones; ++p) {
        if (Recorded(p + 1).size() < sent[static_cast<std::size_t>(p)].size()) return false;
      }
      return true;
    }));
    // Phones are numbered in connection order, which is the order they were made in.
    for (int p = 0; p < kPhones; ++p) {
      EXPECT_EQ(Recorded(p + 1), sent[static_cast<std::size_t>(p)]) << "phone " << p + 1;
      EXPECT_TRUE(phones[static_cast<std::size_t>(p)]->client->IsConnected()) << "phone " << p + 1;
      EXPECT_EQ(PhoneReport(static_cast<std::size_t>(p)).malformedFrames, 0);
    }
    EXPECT_EQ(sim->ConnectedPhones(), kPhones);
  }
};

TEST_F(LoadTest, EightPhonesStreamingAtOnceLoseNothing) {
  ConnectAll();
  ExpectEverySample(StreamFromAll());
}

TEST_F(LoadTest, TenThousandWrongKeyRequestsFromOneSocketDoNotStopThePhones) {
  ConnectAll();
  WrongKeyFlood flood(sim->Port());
  const int chunks = static_cast<int>(StreamSeconds() * 48000 / kChunk);
  const int perChunk = (10000 + chunks - 1) / chunks;
  const auto tones = StreamFromAll([&] { flood.Send(std::min(perChunk, 10000 - flood.Sent())); });
  EXPECT_EQ(flood.Sent(), 10000);
  ExpectEverySample(tones);
  EXPECT_GT(sim->Report().refusedWrongCode, 0);
}

}  // namespace
