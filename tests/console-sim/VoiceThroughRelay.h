// The phone's own game client (its audio backlog and pacing included) streaming a sealed XB1 link
// to the console simulator through the fault relay, one 800-sample capture window every
// 16.7 ms of wall time as the microphone delivers them. It notes when each window was handed
// over and when its last sample reached the simulator, and the backlog the phone held.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/ConsoleSelection.h"
#include "link/LiteNetGameClient.h"
#include "pairing/Responses.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "tests/console-sim/RelayFixture.h"

namespace Testing {

struct VoiceStream {
  static constexpr int kWindow = 800;  // samples per capture window (16.7 ms at 48 kHz)
  std::vector<float> tone;
  std::vector<double> lateMs;       // per window: handed over to arrived at the console; < 0 never arrived
  std::vector<int> backlogMs;       // per window: the phone's backlog right after it was handed over
  int arrivedAtEnd = 0;             // windows at the console when the last one was handed over
  std::int64_t backlogDropped = 0;  // samples the phone dropped from its backlog
  std::int64_t windowDropped = 0;   // samples cut from over-long windows

  int Windows() const { return static_cast<int>(lateMs.size()); }
  int LargestBacklogMs(int p_from, int p_to) const {
    int largest = 0;
    for (int i = p_from; i < p_to && i < static_cast<int>(backlogMs.size()); ++i)
      largest = std::max(largest, backlogMs[i]);
    return largest;
  }
};

class VoiceThroughRelayTest : public RelayTest {
 protected:
  ~VoiceThroughRelayTest() override {
    ConsoleSelection::SelectedConsole(::Console::None);
    Engine::Settings::Clear();
  }

  // The phone's scene objects, paired with the console (XB1, sealed) through the relay.
  void ConnectGameClient() {
    Engine::GameObject* phone = Engine::GameObject::Create("Phone");
    transport = phone->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
    game = phone->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
    game->client = transport;
    game->_liteNetClientConfig = phoneConfig;
    phoneConfig->Port = relayPort;
    ConsoleSelection::SelectedConsole(::Console::XB1);
    Haldor::Companion::CompanionConnectResponse pairing;
    pairing.success = true;
    pairing.Result.emplace();
    pairing.Result->code = kCode;
    pairing.Result->gameLocalIp = "127.0.0.1";
    const Keys keys = TestKeys();
    pairing.Result->encKey = Crypto::Base64Encode(keys.enc);
    pairing.Result->authKey = Crypto::Base64Encode(keys.auth);
    game->OnMicrophoneOnReceived() += [this] { micOn = true; };
    game->ConnectToConsole(pairing);
    ASSERT_TRUE(PumpUntil([&] { return sim->ConnectedPhones() == 1 && sim->Samples(1) != nullptr; }, 8.0));
    ASSERT_TRUE(
        PumpUntil([&] { return game->Link() == Haldor::Network::Client::LiteNetGameClient::LinkProgress::Up; }, 8.0));
    // The microphone starts when the console asks for it.
    ASSERT_TRUE(PumpUntil([&] { return micOn; }, 8.0));
  }

  // p_seconds of a tone, in real time, then up to p_drainSeconds for what still waits.
  VoiceStream Stream(double p_seconds, double p_drainSeconds) {
    VoiceStream stream;
    const int windows = static_cast<int>(p_seconds * 48000 / VoiceStream::kWindow);
    stream.tone = Tone(windows * VoiceStream::kWindow, 440.0);
    stream.lateMs.assign(static_cast<std::size_t>(windows), -1.0);
    std::vector<Clock::time_point> handedAt(static_cast<std::size_t>(windows));
    AudioData ring;
    ring.Capacity(48000);  // the capture's one-second ring
    ring.Length(0);
    int arrived = 0;
    const auto observe = [&] {
      const auto* samples = sim->Samples(1);
      const auto count = samples ? static_cast<int>(samples->size()) : 0;
      const auto now = Clock::now();
      for (; arrived < windows && count >= (arrived + 1) * VoiceStream::kWindow; ++arrived) {
        stream.lateMs[static_cast<std::size_t>(arrived)] =
            std::chrono::duration<double, std::milli>(now - handedAt[static_cast<std::size_t>(arrived)]).count();
      }
    };
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    const auto start = Clock::now();
    for (int w = 0; w < windows; ++w) {
      while (Clock::now() < start + w * period) {
        PumpFrames(1);
        observe();
      }
      ring.Length(VoiceStream::kWindow);
      for (int i = 0; i < VoiceStream::kWindow; ++i) {
        ring.Item(i, stream.tone[static_cast<std::size_t>(w) * VoiceStream::kWindow + static_cast<std::size_t>(i)]);
      }
      handedAt[static_cast<std::size_t>(w)] = Clock::now();
      game->SendAudioData(ring);
      stream.backlogMs.push_back(game->BacklogMs());
    }
    stream.arrivedAtEnd = arrived;
    // The microphone goes on handing over empty windows, which lets the backlog drain.
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(p_drainSeconds));
    while (arrived < windows && Clock::now() < end) {
      ring.Length(0);
      game->SendAudioData(ring);
      PumpFrames(3);
      observe();
    }
    stream.backlogDropped = game->BacklogDroppedSamples();
    stream.windowDropped = game->DroppedSamples();
    return stream;
  }

  using Clock = std::chrono::steady_clock;
  Haldor::LiteNetNetworking::LiteNetClient* transport = nullptr;
  Haldor::Network::Client::LiteNetGameClient* game = nullptr;
  bool micOn = false;
};

}  // namespace Testing
