// "SplashScene" alone brings up the app: the long-lived services kept across loads, the in-game
// command handlers connected to the facade, the fade of every screen change, and its own look.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/BehaviourManager.h"
#include "app/ScenesController.h"
#include "audio/AudioManager.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/ConnectorComponent.h"
#include "platform/ui/EventSystem.h"
#include "scenes/FadeOverlay.h"
#include "scenes/SplashScene.h"
#include "screens/InGameController.h"
#include "tests/screens/ScreenFixture.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "transport/LiteNetEntityConfig.h"

namespace {

using Haldor::Network::Client::NetworkController;
using Testing::ScreenFixture;

TEST(SplashScene, ItsServicesOutliveTheSplash) {
  ScreenFixture app;
  EXPECT_EQ(app.ActiveScene(), "SplashScene");
  EXPECT_EQ(ScenesController::CurrentScene(), "SplashScene");
  auto* game = Haldor::Network::Client::LiteNetGameClient::Instance();
  auto* facade = NetworkController::instance();
  auto* capture = MicrophoneSmartphoneManager::Instance();
  auto* sounds = AudioManager::Instance();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(facade, nullptr);
  ASSERT_NE(capture, nullptr);
  ASSERT_NE(sounds, nullptr);
  ASSERT_TRUE(::Connector::HasInstance());
  ASSERT_NE(BehaviourManager::Instance(), nullptr);
  // The game client talks to the simulated console's port.
  ASSERT_NE(Scenes::ConsoleLinkConfig(), nullptr);
  EXPECT_EQ(Scenes::ConsoleLinkConfig()->Port, app.console()->Port());
  EXPECT_EQ(game->_liteNetClientConfig.Get(), Scenes::ConsoleLinkConfig());
  EXPECT_EQ(sounds->SourceFiles.size(), 3u);
  // Without a paired console the capture runs at 48 kHz.
  EXPECT_EQ(MicrophoneSmartphoneManager::SystemRate(), 48000);

  // A fresh install: the tutorials, and every service is the same one as before.
  ASSERT_TRUE(app.WaitForScene("TutosScene", 3));
  app.Frames(2);
  EXPECT_EQ(Haldor::Network::Client::LiteNetGameClient::Instance(), game);
  EXPECT_EQ(NetworkController::instance(), facade);
  EXPECT_EQ(MicrophoneSmartphoneManager::Instance(), capture);
  EXPECT_EQ(AudioManager::Instance(), sounds);
  EXPECT_TRUE(::Connector::HasInstance());
  EXPECT_NE(BehaviourManager::Instance(), nullptr);
  EXPECT_EQ(app.Find("SplashCanvas"), nullptr) << "the splash's look goes with its scene";
}

TEST(SplashScene, ASecondStartOpensTheConsoleSelection) {
  ScreenFixture app(Testing::StartedBefore());
  ASSERT_TRUE(app.WaitForScene("ConsoleSelectionScene", 3));
  EXPECT_EQ(ScenesController::PreviousScene(), "SplashScene");
}

TEST(SplashScene, TheGamesCommandsReachTheInGameStateFromAnyScreen) {
  ScreenFixture app(Testing::StartedBefore());
  ASSERT_TRUE(app.WaitForScene("ConsoleSelectionScene", 3));
  NetworkController::OnAssignMessage.Invoke("P3", Haldor::Network::Client::Color{1, 0.5f, 0, 1});
  EXPECT_EQ(InGameController::PlayerNum(), "P3");
  EXPECT_EQ(InGameController::PlayerColor(), (Engine::Color{1, 0.5f, 0, 1}));
  NetworkController::OnMicrophoneOnReceived.Invoke();
  EXPECT_TRUE(InGameController::IsRecording());
  // The capture starts at once (it stops again at its first batch: no link carries it yet).
  EXPECT_TRUE(MicrophoneSmartphoneManager::Instance()->IsRecording());
  NetworkController::OnMicrophoneOffReceived.Invoke();
  EXPECT_FALSE(InGameController::IsRecording());
  // Connected once: a second wiring replaces the first, so one ASSIGN is one call.
  Scenes::ConnectInGameCommandHandlers();
  int assigns = 0;
  Engine::Subscription<const std::string&, const Haldor::Network::Client::Color&> count(
      NetworkController::OnAssignMessage,
      [&](const std::string&, const Haldor::Network::Client::Color&) { ++assigns; });
  NetworkController::OnAssignMessage.Invoke("P4", Haldor::Network::Client::Color{0, 0, 1, 1});
  EXPECT_EQ(assigns, 1);
  EXPECT_EQ(InGameController::PlayerNum(), "P4");
}

TEST(SplashScene, EveryScreenChangeFadesInOver200MsWithoutTakingThePointer) {
  ScreenFixture app(Testing::StartedBefore());
  Scenes::FadeOverlay* overlay = Scenes::FadeOverlay::Instance();
  ASSERT_NE(overlay, nullptr);
  app.Seconds(0.25);
  EXPECT_FALSE(overlay->Fading());
  EXPECT_EQ(app.Find("FadeOverlay/Cover"), nullptr) << "nothing is drawn once the fade is over";

  ASSERT_TRUE(app.WaitForScene("ConsoleSelectionScene", 3));
  EXPECT_EQ(Scenes::FadeOverlay::Instance(), overlay) << "one overlay, kept across loads";
  EXPECT_TRUE(overlay->Fading());
  EXPECT_GT(overlay->Opacity(), 0.6f);
  ASSERT_NE(app.Find("FadeOverlay/Cover"), nullptr);
  app.Layout();
  Engine::GameObject* hit = Engine::EventSystem::Hit({540, 960});
  EXPECT_TRUE(hit == nullptr || hit->name() != "Cover") << "the fade never takes a press";
  const float early = overlay->Opacity();
  app.Seconds(0.1);
  EXPECT_LT(overlay->Opacity(), early);
  EXPECT_GT(overlay->Opacity(), 0.0f);
  app.Seconds(0.11);
  EXPECT_FALSE(overlay->Fading());
  EXPECT_EQ(overlay->Opacity(), 0.0f);
}

struct Shot {
  int width;
  int height;
  const char* language;
};

TEST(SplashScene, TheSplashLooksCleanInLongAndCjkLanguagesAndOnASmallerPhone) {
  Testing::ScreenFixtureOptions options = Testing::StartedBefore();
  options.console = false;
  ScreenFixture app(options);
  app.Seconds(0.25);  // past its own fade, well before its cool-down
  ASSERT_EQ(app.ActiveScene(), "SplashScene");
  for (const Shot& shot :
       {Shot{1080, 1920, "ENGLISH"}, Shot{1080, 1920, "GERMAN"}, Shot{1080, 1920, "JAPANESE"},
        Shot{1080, 1920, "POLISH"}, Shot{1080, 1920, "TRADITIONAL CHINESE"}, Shot{720, 1280, "ENGLISH"}}) {
    const std::string file =
        "splash-" + std::to_string(shot.width) + "x" + std::to_string(shot.height) + "-" + shot.language + ".png";
    SCOPED_TRACE(file);
    const Engine::DrawList& list = app.Render(file, shot.width, shot.height, shot.language);
    EXPECT_THAT(Testing::CheckScreen(list), ::testing::IsEmpty());
    // The app's name and the version line are drawn.
    int texts = 0;
    for (const auto& command : list.commands) texts += command.op == Engine::DrawOp::Text ? 1 : 0;
    EXPECT_GE(texts, 3);
  }
}

}  // namespace
