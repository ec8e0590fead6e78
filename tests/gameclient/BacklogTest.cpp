// The phone's audio backlog: while the link's window is full, audio waits on the phone in a
// bounded queue allocated once (not behind the window inside the library, where it piled up
// without bound on a lossy link), and is handed over oldest first as room appears. With
// "audio.max_backlog_ms" set, the oldest audio beyond that budget is dropped and counted.
#include <gtest/gtest.h>

#include "app/ConsoleSelection.h"
#include "link/AudioBacklog.h"
#include "link/AudioFrame.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkMessageType.h"
#include "pairing/Responses.h"
#include "platform/engine/Settings.h"
#include "tests/gameclient/PhoneFixture.h"
#include "tests/support/net/LinkSimulator.h"

using Haldor::Network::Client::AudioBacklog;
using Haldor::Network::Client::AudioFrame;
using Haldor::Network::Client::LiteNetGameClient;

namespace {

// Fills a capture window with samples whose 16-bit values count up from p_first.
void Window(AudioData& p_window, int p_count, int p_first) {
  p_window.Length(p_count);
  for (int i = 0; i < p_count; ++i) p_window.Item(i, (static_cast<float>((p_first + i) % 30000) + 0.5f) / 32767.0f);
}

std::vector<std::int16_t> Payload(const std::vector<std::uint8_t>& p_frame) {
  std::vector<std::int16_t> samples;
  Net::NetDataReader reader(p_frame.data(), p_frame.size());
  EXPECT_TRUE(AudioFrame::Read(reader, samples));
  return samples;
}

TEST(AudioBacklogTest, KeepsTheNewestWithinItsSizeAndCountsEveryDrop) {
  AudioBacklog backlog;
  AudioData window;
  window.Capacity(4000);
  Window(window, 0, 0);
  backlog.TakeWindow(window);  // not allocated: takes nothing
  EXPECT_EQ(backlog.Size(), 0);
  backlog.Allocate(3000);
  backlog.Allocate(1000);  // never shrinks
  EXPECT_EQ(backlog.Capacity(), 3000);

  int fed = 0;
  for (int round = 0; round < 3; ++round) {  // 3 × 1600 samples into 3000: the oldest 1800 leave
    Window(window, 1600, fed);
    backlog.TakeWindow(window);
    EXPECT_EQ(window.Length(), 0);
    fed += 1600;
  }
  EXPECT_EQ(backlog.Size(), 3000);
  EXPECT_EQ(backlog.Dropped(), 1800);
  backlog.Limit(2500);  // the time budget
  EXPECT_EQ(backlog.Size(), 2500);
  EXPECT_EQ(backlog.Dropped(), 2300);

  // Frames come out oldest first, across the ring's end, in the link's frame format.
  std::vector<std::int16_t> out;
  std::vector<std::uint8_t> frame(AudioFrame::audioPaquetSize + 2);
  while (!backlog.Empty()) {
    const int bytes = backlog.FillPayload(frame, AudioFrame::audioPaquetSize);
    const auto samples = Payload(std::vector<std::uint8_t>(frame.begin(), frame.begin() + bytes));
    ASSERT_FALSE(samples.empty());
    out.insert(out.end(), samples.begin(), samples.end());
    backlog.Consume(static_cast<int>(samples.size()));
  }
  ASSERT_EQ(out.size(), 2500u);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 2300 + i) << i;
  // A window larger than the whole backlog keeps only its newest samples.
  Window(window, 4000, 0);
  backlog.TakeWindow(window);
  EXPECT_EQ(backlog.Size(), 3000);
  EXPECT_EQ(backlog.Dropped(), 2300 + 1000);
}

// The phone against a console stand-in on loopback whose link stalls for a while: nothing the
// phone sends arrives (a dead spot of the Wi-Fi), then the link comes back.
class BacklogLink : public Testing::PhoneLinkTest {
 protected:
  BacklogLink() {
    StartServer();
    server->SetAutorizedConnectionCode(std::string("CODE"), false);
    clientConfig->Port = port;
  }
  ~BacklogLink() override {
    ConsoleSelection::SelectedConsole(::Console::None);
    Engine::Settings::Clear();
  }

  void Connect() {
    ConsoleSelection::SelectedConsole(::Console::PS4);
    Haldor::Companion::CompanionConnectResponse pairing;
    pairing.success = true;
    pairing.Result.emplace();
    pairing.Result->code = "CODE";
    pairing.Result->gameLocalIp = "127.0.0.1";
    game->ConnectToConsole(pairing);
    ASSERT_TRUE(PumpUntil([&] { return transport->IsConnected() && !serverHeard.connectedCodes.empty(); }));
    PumpFor(0.3);  // past the link's first-send hold
  }

  // One capture frame of 800 samples (16.7 ms at 48 kHz), as the microphone delivers them.
  void Capture() {
    Window(ring, 800, fed);
    fed += 800;
    game->SendAudioData(ring);
    rt.Frame(0.005);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::vector<std::int16_t> Received() const {
    std::vector<std::int16_t> samples;
    for (const auto& message : serverHeard.messages) {
      if (message.empty() ||
          message[0] != Haldor::Network::Client::TypeByte(Haldor::Network::Client::NetworkMessageType::AUDIO_DATA)) {
        continue;
      }
      const auto frame = Payload(std::vector<std::uint8_t>(message.begin() + 1, message.end()));
      samples.insert(samples.end(), frame.begin(), frame.end());
    }
    return samples;
  }

  struct Blackhole final : Net::IDatagramHook {
    void Push(const Net::NetEndPoint&, const std::uint8_t*, std::size_t, std::int64_t) override {}
    void DeliverDue(std::int64_t, const DeliverFunction&) override {}
  };

  AudioData ring = [] {
    AudioData data;
    data.Capacity(48000);  // the capture's one-second ring
    data.Length(0);
    return data;
  }();
  int fed = 0;
};

struct BudgetCase {
  const char* name;
  int budgetMs;  // 0: the setting is off
};

void PrintTo(const BudgetCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class BacklogBudget : public BacklogLink, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(BacklogBudget, AStalledLinkKeepsTheAudioOnThePhoneAndDeliversItInOrder) {
  const BudgetCase& c = GetParam();
  if (c.budgetMs > 0) Engine::Settings::SetInt("audio.max_backlog_ms", c.budgetMs);
  Connect();
  for (int i = 0; i < 30; ++i) Capture();  // half a second on a good link
  auto peer = transport->Manager()->FirstPeer();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(game->BacklogSamples(), 0);

  // 1.5 s of singing into a dead link: the window fills, then the audio waits on the phone.
  transport->Manager()->SetDatagramHooks(std::make_shared<Blackhole>(), nullptr);
  int largestBacklog = 0;
  for (int i = 0; i < 90; ++i) {
    Capture();
    largestBacklog = std::max(largestBacklog, game->BacklogSamples());
    // Never more than one frame's packets queue behind the window inside the library.
    ASSERT_LE(peer->Statistics().QueuedPackets, 9) << i;
    if (c.budgetMs > 0) {
      ASSERT_LE(game->BacklogMs(), c.budgetMs) << i;
    }
  }
  EXPECT_GE(largestBacklog, 24000);  // more than the window holds; exactly the budget when one is set
  EXPECT_EQ(ring.Length(), 0);       // the capture ring never has to overwrite

  // The link comes back: everything still waiting arrives, oldest first, and the stream goes on.
  transport->Manager()->SetDatagramHooks(nullptr, nullptr);
  for (int i = 0; i < 30; ++i) Capture();
  const std::int64_t dropped = game->BacklogDroppedSamples();
  ASSERT_TRUE(PumpUntil([&] { return static_cast<std::int64_t>(Received().size()) + dropped == fed; }, 8.0))
      << Received().size() << " of " << fed << ", " << dropped << " dropped";
  EXPECT_EQ(game->BacklogSamples(), 0);
  EXPECT_EQ(game->DroppedSamples(), 0);

  const auto received = Received();
  if (c.budgetMs == 0) {
    EXPECT_EQ(dropped, 0);
  } else {
    EXPECT_GT(dropped, 0);
  }
  // In order, each sample once: the fed ramp with the dropped stretch cut out, the end complete.
  std::size_t at = 0;
  for (int i = 0; i < fed && at < received.size(); ++i) {
    if (received[at] == static_cast<std::int16_t>(i % 30000)) ++at;
  }
  EXPECT_EQ(at, received.size());
  for (int i = 1; i <= 800 * 30; ++i) {
    ASSERT_EQ(received[received.size() - static_cast<std::size_t>(i)], static_cast<std::int16_t>((fed - i) % 30000))
        << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Budgets, BacklogBudget,
                         ::testing::Values(BudgetCase{"Off", 0}, BudgetCase{"HalfASecond", 500}),
                         [](const ::testing::TestParamInfo<BudgetCase>& p_info) {
                           return std::string(p_info.param.name);
                         });

}  // namespace

namespace {

struct LossCase {
  const char* name;
  int lossPercent;
};

void PrintTo(const LossCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class FramePacing : public BacklogLink, public ::testing::WithParamInterface<LossCase> {};

// A clean link takes each capture window as one frame; a link that has resent takes frames that
// fit one datagram, and every sample still arrives once, in order.
TEST_P(FramePacing, ALossyLinkGetsFramesThatFitOneDatagram) {
  const LossCase& c = GetParam();
  Connect();
  Net::LinkSimulation lossy;
  lossy.LossPercent = c.lossPercent;
  lossy.MinLatencyMs = 5;
  lossy.MaxLatencyMs = 15;
  lossy.Seed = 23;
  if (c.lossPercent > 0) transport->Manager()->SetDatagramHooks(std::make_shared<Net::LinkSimulator>(lossy), nullptr);
  auto peer = transport->Manager()->FirstPeer();
  ASSERT_NE(peer, nullptr);
  for (int i = 0; i < 120; ++i) Capture();  // two seconds
  AudioData none;
  none.Capacity(1);
  none.Length(0);
  ASSERT_TRUE(PumpUntil(
      [&] {
        game->SendAudioData(none);  // the capture goes on with nothing new: the last partial frame leaves
        return static_cast<int>(Received().size()) == fed;
      },
      8.0))
      << Received().size() << " of " << fed;
  const auto received = Received();
  for (int i = 0; i < fed; ++i)
    ASSERT_EQ(received[static_cast<std::size_t>(i)], static_cast<std::int16_t>(i % 30000)) << i;

  const int limit = transport->LargestSingleDatagramPayload(peer);  // the byte count and the samples
  std::vector<std::size_t> frameBytes;
  for (const auto& message : serverHeard.messages) {
    if (message[0] == Haldor::Network::Client::TypeByte(Haldor::Network::Client::NetworkMessageType::AUDIO_DATA)) {
      frameBytes.push_back(message.size() - 1);
    }
  }
  ASSERT_FALSE(frameBytes.empty());
  if (c.lossPercent == 0) {
    EXPECT_EQ(peer->Statistics().ReliableResent, 0u);
    EXPECT_EQ(game->FrameBytes(), LiteNetGameClient::audioPaquetSize);
    for (const std::size_t bytes : frameBytes) ASSERT_EQ(bytes, 2u + 800 * 2);  // one frame per window
    return;
  }
  ASSERT_GT(peer->Statistics().ReliableResent, 0u);
  const int frame = std::min(game->LossyFrameSamples * 2, (limit - 2) / 2 * 2);
  EXPECT_EQ(game->FrameBytes(), frame);
  ASSERT_LE(frame + 2, limit);
  // From the first resend on, every frame fits one datagram; nearly all are full (a window
  // splits evenly; a backlog's tail may be shorter).
  const auto first = std::find_if(frameBytes.begin(), frameBytes.end(),
                                  [&](std::size_t p_bytes) { return p_bytes <= static_cast<std::size_t>(frame) + 2; });
  ASSERT_NE(first, frameBytes.end());
  std::size_t full = 0;
  for (auto it = first; it != frameBytes.end(); ++it) {
    ASSERT_LE(*it, static_cast<std::size_t>(frame) + 2);
    full += *it == static_cast<std::size_t>(frame) + 2 ? 1 : 0;
  }
  const auto after = static_cast<std::size_t>(frameBytes.end() - first);
  EXPECT_GE(full * 10, after * 9) << full << " of " << after << " frames full";
  EXPECT_GT(after, 100u);
}

INSTANTIATE_TEST_SUITE_P(Losses, FramePacing, ::testing::Values(LossCase{"Clean", 0}, LossCase{"TwentyPercent", 20}),
                         [](const ::testing::TestParamInfo<LossCase>& p_info) {
                           return std::string(p_info.param.name);
                         });

}  // namespace
