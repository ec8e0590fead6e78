// The phone's account of its audio when frames come late (a busy main thread): every sample the
// capture recorded is handed to the link, still waits in the capture window, or is counted as
// dropped, once; with the link sending, refusing every frame (no peer), or holding everything
// (a sealed pairing whose encryptor is not in place yet).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/ConsoleSelection.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "pairing/Responses.h"
#include "platform/crypto/Base64.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Time.h"
#include "tests/gameclient/PhoneFixture.h"
#include "transport/AES256AuthEncryptor.h"

using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionConnectResult;
using Haldor::LiteNetNetworking::ByteArray;

namespace {

const ByteArray kEncKey(32, 0x11), kAuthKey(32, 0x22);

enum class LinkMode { Sends, Refuses, Sealed };

struct StallCase {
  const char* name;
  bool tone;  // the capture's own test tone, else the file microphone
  LinkMode link;
  double stall;
};

void PrintTo(const StallCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class CaptureAccounting : public Testing::PhoneLinkTest, public ::testing::WithParamInterface<StallCase> {
 protected:
  CaptureAccounting() {
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
    MicrophoneSmartphoneManager::SetSystemRateProvider({});
    StartServer();
    server->SetAutorizedConnectionCode(std::string("CODE"), false);
    clientConfig->Port = port;
  }
  ~CaptureAccounting() override {
    ConsoleSelection::SelectedConsole(::Console::None);
    Engine::Microphone::Install(nullptr);
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
  }

  CompanionConnectResponse Pairing() {
    CompanionConnectResponse response;
    response.success = true;
    CompanionConnectResult result;
    result.code = "CODE";
    result.gameLocalIp = "127.0.0.1";
    result.encKey = Crypto::Base64Encode(kEncKey);
    result.authKey = Crypto::Base64Encode(kAuthKey);
    response.Result = result;
    return response;
  }

  void Link(LinkMode p_mode) {
    if (p_mode == LinkMode::Refuses) return;  // no peer: the library refuses every frame
    // Sealed: the pairing is an XB1 one, but the peer's encryptor never comes.
    ConsoleSelection::SelectedConsole(p_mode == LinkMode::Sealed ? ::Console::XB1 : ::Console::PS4);
    game->ConnectToConsole(Pairing());
    ConsoleSelection::SelectedConsole(::Console::PS4);
    ASSERT_TRUE(PumpUntil([&] { return transport->IsConnected(); }));
    PumpFor(0.3);
  }

  void Capture(bool p_tone) {
    Engine::Microphone::Install(Devices::FileMicrophone::Tone(8000, 48000));
    microphone = Engine::GameObject::Create("Microphone")->AddComponent<MicrophoneSmartphoneManager>();
    microphone->isFakeSinusoid = p_tone;
    microphone->OnNewAudioData += [this](AudioData& p_samples) {
      const int before = p_samples.Length();
      const std::int64_t droppedBefore = game->DroppedSamples();
      game->SendAudioData(p_samples);
      handed += before - p_samples.Length() - (game->DroppedSamples() - droppedBefore);
    };
    rt.Frame(0.0);  // Start
    ASSERT_NE(microphone->StartRecording(), nullptr);
    startedAt = Engine::Time::RealtimeSinceStartupAsDouble();
  }

  std::int64_t Captured(bool p_tone) const {
    if (!p_tone) return Engine::Microphone::RecordedSamples(microphone->deviceName);
    const double elapsed = Engine::Time::RealtimeSinceStartupAsDouble() - startedAt;
    return static_cast<std::int64_t>(std::floor(elapsed * 48000 + 1e-6));
  }
  std::int64_t Dropped() const { return game->DroppedSamples() + microphone->OverwrittenSamples(); }
  std::int64_t Pending() const { return MicrophoneSmartphoneManager::audioDataBuffer.Length(); }

  MicrophoneSmartphoneManager* microphone = nullptr;
  double startedAt = 0;
  std::int64_t handed = 0;
};

// Pins: a frame later than the capture's one-second ring lost every whole lap of the stall
// without a count (a stall of exactly two seconds counted nothing at all), so the phone's
// account of its audio fell short of what the microphone recorded.
TEST_P(CaptureAccounting, EverySampleIsSentPendingOrDroppedOnce) {
  const StallCase c = GetParam();
  Link(c.link);
  Capture(c.tone);
  auto check = [&](const char* p_when) {
    EXPECT_EQ(handed + Pending() + Dropped(), Captured(c.tone))
        << p_when << ": handed " << handed << ", pending " << Pending() << ", dropped by the link "
        << game->DroppedSamples() << ", overwritten " << microphone->OverwrittenSamples();
  };
  for (int i = 0; i < 5; ++i) rt.Frame(0.02);
  check("before the stall");
  rt.Frame(c.stall);
  check("the late frame");
  for (int i = 0; i < 5; ++i) rt.Frame(0.02);
  check("after it");
  rt.Frame(c.stall);
  for (int i = 0; i < 5; ++i) rt.Frame(0.02);
  check("after a second stall");
}

const StallCase Cases[] = {
    {"tone_sends_0_5s", true, LinkMode::Sends, 0.5},      {"tone_sends_8s", true, LinkMode::Sends, 8.0},
    {"tone_refuses_2s", true, LinkMode::Refuses, 2.0},    {"tone_sealed_8s", true, LinkMode::Sealed, 8.0},
    {"file_sends_0_5s", false, LinkMode::Sends, 0.5},     {"file_sends_1_5s", false, LinkMode::Sends, 1.5},
    {"file_sends_2s", false, LinkMode::Sends, 2.0},       {"file_sends_8s", false, LinkMode::Sends, 8.0},
    {"file_refuses_0_9s", false, LinkMode::Refuses, 0.9}, {"file_refuses_2s", false, LinkMode::Refuses, 2.0},
    {"file_sealed_0_8s", false, LinkMode::Sealed, 0.8},   {"file_sealed_8s", false, LinkMode::Sealed, 8.0},
};

INSTANTIATE_TEST_SUITE_P(Stalls, CaptureAccounting, ::testing::ValuesIn(Cases),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace
