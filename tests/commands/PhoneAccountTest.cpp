// The phone's account of its audio over a link that stalls: every sample the capture recorded is
// sent, waits (in the capture window or the backlog), or is counted as dropped, once.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "app/ConsoleSelection.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "cli/PhoneSession.h"
#include "link/NetworkController.h"
#include "pairing/Responses.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/net/NetManager.h"
#include "tests/support/TestRuntime.h"
#include "transport/LiteNetServer.h"

namespace {

using Haldor::LiteNetNetworking::LiteNetServer;
using Haldor::LiteNetNetworking::LiteNetServerConfig;

struct Blackhole final : Net::IDatagramHook {
  void Push(const Net::NetEndPoint&, const std::uint8_t*, std::size_t, std::int64_t) override {}
  void DeliverDue(std::int64_t, const DeliverFunction&) override {}
};

// Pins: the summary counted the samples the backlog took as sent, and the backlog counted them
// again when it dropped them: on a stalled link "sent" plus "dropped" exceeded what was captured.
TEST(PhoneAccount, ABacklogThatDropsCountsEachSampleOnce) {
  Testing::TestRuntime rt;
  Engine::Settings::SetInt("audio.max_backlog_ms", 200);
  auto* config = Engine::Assets::Create<LiteNetServerConfig>("console");
  config->Port = 0;
  config->AcceptIncomingConnexionRequests = true;
  auto* console = Engine::GameObject::Create("Console")->AddComponent<LiteNetServer>();
  console->ConfigureEntity(*config);
  ASSERT_TRUE(console->StartServer());
  {
    Cli::PhoneSession phone(console->Manager()->LocalPort());
    ASSERT_TRUE(phone.UseMicrophone("tone"));
    Haldor::Companion::CompanionConnectResponse pairing;
    pairing.success = true;
    Haldor::Companion::CompanionConnectResult result;
    result.code = "CODE";
    result.gameLocalIp = "127.0.0.1";
    result.platform = "PS4";
    pairing.Result = result;
    phone.Connect(pairing, ::Console::PS4);
    auto frame = [&] {
      rt.Frame(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int i = 0; i < 2000 && !phone.stats().linkUp; ++i) frame();
    ASSERT_TRUE(phone.stats().linkUp);
    for (int i = 0; i < 15; ++i) frame();  // past the link's first-send hold
    Haldor::Network::Client::NetworkController::OnMicrophoneOnReceived.Invoke();
    const double startedAt = Engine::Time::RealtimeSinceStartupAsDouble();
    for (int i = 0; i < 25; ++i) frame();
    phone.transport->Manager()->SetDatagramHooks(std::make_shared<Blackhole>(), nullptr);
    for (int i = 0; i < 75; ++i) frame();  // 1.5 s into a dead link, with a 200 ms budget

    const auto captured =
        static_cast<long long>(std::floor((Engine::Time::RealtimeSinceStartupAsDouble() - startedAt) * 48000 + 1e-6));
    const auto& stats = phone.stats();
    const long long waiting = MicrophoneSmartphoneManager::audioDataBuffer.Length() + phone.game->BacklogSamples();
    const long long dropped = stats.samplesDropped + phone.game->BacklogDroppedSamples();
    ASSERT_GT(phone.game->BacklogDroppedSamples(), 0);
    EXPECT_EQ(stats.samplesSent + waiting + dropped, captured)
        << "sent " << stats.samplesSent << ", waiting " << waiting << ", dropped " << dropped;
    phone.transport->Manager()->SetDatagramHooks(nullptr, nullptr);
    phone.Disconnect();
    rt.Frame(0.02);
  }
  ConsoleSelection::SelectedConsole(::Console::None);
  Engine::Settings::SetInt("audio.max_backlog_ms", 0);
}

}  // namespace
