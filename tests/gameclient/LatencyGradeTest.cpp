// The signal grade from a real measurement: the game client pings the pairing service (HTTPS on
// loopback) and the latency checker grades what the facade reports.
#include <gtest/gtest.h>

#include "app/ConsoleSelection.h"
#include "link/LatencyChecker.h"
#include "link/NetworkController.h"
#include "pairing/Responses.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "tests/gameclient/PhoneFixture.h"
#include "tools/pairing-service/PairingService.h"

namespace {

using Haldor::Network::Client::NetworkController;

class MeasuredLatency : public Testing::PhoneLinkTest {
 protected:
  MeasuredLatency() {
    StartServer();
    server->SetAutorizedConnectionCode(std::string("CODE"), false);
    clientConfig->Port = port;
  }
  ~MeasuredLatency() override {
    NetworkController::Instance(nullptr);
    ConsoleSelection::SelectedConsole(::Console::None);
    Engine::Settings::Clear();
  }
};

TEST_F(MeasuredLatency, TheCheckerGradesTheLatencyTheFacadeReports) {
  PairingService::Service service;
  ASSERT_TRUE(service.Start());
  Engine::Settings::SetString("pairing.host", service.Address());
  Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
  auto* checker = Engine::GameObject::Create("SignalBars")->AddComponent<LatencyChecker>();
  // Thresholds around any answer time a loopback service can give, so both sides are seen.
  checker->highLatencyWarning = 0.0f;
  checker->highLatencyError = 60.0f;
  NetworkController::Instance(game);
  EXPECT_EQ(checker->Latency(), 0.0f);

  ConsoleSelection::SelectedConsole(::Console::PS4);
  Haldor::Companion::CompanionConnectResponse pairing;
  pairing.success = true;
  Haldor::Companion::CompanionConnectResult result;
  result.code = "CODE";
  result.gameLocalIp = "127.0.0.1";
  pairing.Result = result;
  game->ConnectToConsole(pairing);
  ASSERT_TRUE(PumpUntil([&] { return checker->Latency() > 0; }, 8)) << "the first ping is answered";
  EXPECT_EQ(checker->Latency(), game->Latency());
  PumpFor(0.05);  // the checker grades in its next frame
  EXPECT_EQ(checker->Quality(), LatencyChecker::LatencyQuality::Low) << checker->Latency();

  checker->highLatencyError = 0.0f;
  PumpFor(0.05);
  EXPECT_EQ(checker->Quality(), LatencyChecker::LatencyQuality::Bad);
}

}  // namespace
