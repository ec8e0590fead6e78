// The test scene in the headless app against the console simulator on loopback: a test-only
// discovering client announces the simulator, a click on its row connects the app's LAN client
// with the simulator's pairing (a sealed XB1 link), and the scene streams a tone from the file
// microphone while the waveform and the meter follow it. Real sockets, real sealing; the frame
// clock is manual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ScenesController.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "diagnostics/TestCompanion.h"
#include "diagnostics/TestDataAudio.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/Responses.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/TermSheet.h"
#include "platform/render/Renderers.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppScenes.h"
#include "screens/ConsoleSelectionController.h"
#include "tests/screens/DiscoveringClient.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/ScreenStandIns.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "transport/LiteNetClient.h"
#include "widgets/GraphData.h"
#include "widgets/ModulatorAnimation.h"

namespace {

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;
using ::testing::IsEmpty;

Testing::ScreenFixtureOptions NoConsole() {
  Testing::ScreenFixtureOptions options = Testing::StartedBefore();
  options.console = false;
  return options;
}

// The app started headless and past its splash, a tone as its microphone, the console simulator
// admitting the code and keys of its pairing, and the test scene opened with the discovering
// client behind the facade.
class TestSceneOnLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SkipSplash();
    // Two seconds of a half-scale 440 Hz tone, looped by the file microphone.
    std::vector<float> tone(2 * 48000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
      tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 48000.0f);
    }
    ASSERT_TRUE(Devices::WriteMonoPcm16(dir / "tone.wav", tone, 48000));
    Engine::Microphone::Install(std::make_unique<Devices::FileMicrophone>(dir / "tone.wav", 8000, 48000));

    const ConsoleSim::ConsoleSimOptions console =
        Testing::CodeModeConsole(app.ConsoleOptions(), ConsoleSim::Platform::XB1);
    ASSERT_TRUE(app.StartConsole(console));

    lan = Haldor::Network::Client::LiteNetGameClient::Instance();
    microphone = MicrophoneSmartphoneManager::Instance();
    ASSERT_NE(lan, nullptr);
    ASSERT_NE(microphone, nullptr);
    client.Inner(lan, Testing::PairingFor(console));
    ConsoleSelectionController::SelectedConsole(::Console::XB1);  // the link is sealed
    Testing::UseFacadeClient(&client);

    ScenesController::LoadScene(Scenes::kTestScene);
    ASSERT_TRUE(app.WaitForScene(Scenes::kTestScene));
    app.Seconds(0.3);
    driver = Engine::Object::FindObjectOfType<TestCompanion>();
    ASSERT_NE(driver, nullptr);
  }
  void TearDown() override {
    NetworkController::Disconnect();
    app.Frames(3);
    Testing::ReleaseFacadeClient();
  }

  bool Click(const std::string& p_path) { return app.Click(p_path); }
  bool Shown(const std::string& p_path) const { return app.Find(p_path) != nullptr; }
  std::int64_t SamplesAtConsole() {
    const auto report = app.console()->Report();
    return report.phones.empty() ? 0 : report.phones.front().samples;
  }
  // The scene in the four looks a reviewer checks; each must pass the draw-list checks.
  void RenderLooks(const std::string& p_state) {
    for (const auto& look : std::vector<std::pair<std::pair<int, int>, const char*>>{{{1080, 1920}, "ENGLISH"},
                                                                                     {{1080, 1920}, "GERMAN"},
                                                                                     {{1080, 1920}, "JAPANESE"},
                                                                                     {{720, 1280}, "ENGLISH"}}) {
      const auto [size, language] = look;
      Engine::Screen::ReportSize(size.first, size.second);
      Localization::LocalizationManager::CurrentLanguage(language);
      app.Frame();
      const std::string file = "testscene-" + p_state + "-" + std::to_string(size.first) + "x" +
                               std::to_string(size.second) + "-" + language + ".png";
      EXPECT_THAT(Testing::CheckScreen(app.Render(file, size.first, size.second, language)), IsEmpty()) << file;
    }
    Engine::Screen::ReportSize(1080, 1920);
    Localization::LocalizationManager::CurrentLanguage("ENGLISH");
    app.Frame();
  }

  Testing::TempDir dir;
  Testing::ScreenFixture app{NoConsole()};
  Testing::DiscoveringClient client;
  Haldor::Network::Client::LiteNetGameClient* lan = nullptr;
  MicrophoneSmartphoneManager* microphone = nullptr;
  TestCompanion* driver = nullptr;
};

TEST_F(TestSceneOnLoopback, ConnectsToTheAnnouncedConsoleAndStreamsWhileTheGraphFollows) {
  EXPECT_EQ(client.titles.size(), 3U);  // the scene's own list of titles
  EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
  EXPECT_TRUE(Shown("Commands/DiscoverButton"));
  Click("Commands/DiscoverButton");
  EXPECT_EQ(client.discoverCalls, 1);
  EXPECT_TRUE(Shown("Commands/CancelButton"));
  EXPECT_FALSE(Shown("Commands/DiscoverButton"));

  // The simulator, announced twice: one row, which connects to the latest announcement.
  client.Announce("Console simulator", "XboxOne", "127.0.0.1");
  auto* latest = client.Announce("Console simulator", "XboxOne", "127.0.0.1");
  app.Frame();
  ASSERT_EQ(app.Find("ConsoleList/ButtonContent")->transform()->childCount(), 1);
  EXPECT_EQ(driver->Consoles.size(), 1U);
  app.Find("ButtonContent/ConsoleButton")->name("SimulatorRow");
  client.Announce("Wohnzimmer-Konsole", "XboxOne", "192.168.1.40");
  app.Frame();
  RenderLooks("listing");
  Click("ButtonContent/SimulatorRow");
  ASSERT_EQ(client.connectCalls.size(), 1U);
  EXPECT_EQ(client.connectCalls[0], latest);

  ASSERT_TRUE(app.Until([&] { return NetworkController::ConnectionState() == LinkState::Connected; }))
      << Haldor::Network::Client::ToString(NetworkController::ConnectionState());
  EXPECT_TRUE(microphone->IsRecording());
  EXPECT_TRUE(driver->IsStreaming());
  EXPECT_TRUE(Shown("Commands/DisconnectButton"));
  EXPECT_FALSE(Shown("ConsoleList"));  // Connected is past Reconnecting: hidden
  ASSERT_TRUE(app.Until([&] { return SamplesAtConsole() >= 48000; })) << SamplesAtConsole();
  EXPECT_TRUE(app.console()->Report().phones.front().sealed);

  // The waveform has the tone's samples (half scale, with the capture's gain of 2 at most 1),
  // and the meter shows a loud voice.
  auto* line = Engine::GameObject::Find("Line")->GetComponent<Engine::LineRenderer>();
  ASSERT_GT(line->positionCount(), 100);
  float peak = 0;
  for (const auto& point : line->GetPositions()) peak = std::max(peak, std::fabs(point.y));
  EXPECT_GT(peak, 0.4f);
  EXPECT_LE(peak, 1.0f);
  auto* data = Engine::GameObject::Find("Line")->GetComponent<TestDataAudio>();
  EXPECT_GT(data->Drawn(), 10);
  EXPECT_GT(Engine::Object::FindObjectOfType<ModulatorAnimation>()->Value(), 0.5f);

  // One sender only: the same state again subscribes nothing more.
  const std::size_t listeners = microphone->OnNewAudioData.Count();
  driver->UpdateState(LinkState::Connected);
  EXPECT_EQ(microphone->OnNewAudioData.Count(), listeners);
  const std::int64_t before = SamplesAtConsole();
  ASSERT_TRUE(app.Until([&] { return SamplesAtConsole() >= before + 24000; }));

  RenderLooks("streaming");

  // Leaving Connected stops the microphone.
  Click("Commands/DisconnectButton");
  app.Until([&] { return NetworkController::ConnectionState() != LinkState::Connected; });
  EXPECT_FALSE(microphone->IsRecording());
  EXPECT_FALSE(driver->IsStreaming());
}

// The LAN client itself behind the facade: its discovery is not implemented. The scene logs
// it, lists nothing and keeps its buttons.
TEST_F(TestSceneOnLoopback, ALanClientThatCannotDiscoverListsNothing) {
  NetworkController::UnregisterCallbacks();
  Testing::UseFacadeClient(lan);
  const Engine::LogCapture log;
  Engine::Log::SetConsoleEnabled(false);
  driver->Discover();
  Engine::Log::SetConsoleEnabled(true);
  app.Frame();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "TestCompanion.Discover"), 1) << log.Dump();
  EXPECT_TRUE(driver->Consoles.empty());
  EXPECT_EQ(app.Find("ConsoleList/ButtonContent")->transform()->childCount(), 0);
}

TEST_F(TestSceneOnLoopback, DiscoverRemovesEveryConsoleButton) {
  client.Announce("A", "XboxOne", "10.0.0.1");
  client.Announce("B", "XboxOne", "10.0.0.2");
  app.Frame();
  EXPECT_EQ(driver->Consoles.size(), 2U);
  driver->Discover();
  EXPECT_TRUE(driver->Consoles.empty());
  app.Frame();
  EXPECT_EQ(app.Find("ConsoleList/ButtonContent")->transform()->childCount(), 0);
}

// A buffer that arrives while the view is still drawing is not drawn.
TEST_F(TestSceneOnLoopback, ABufferWhileTheViewDrawsIsSkipped) {
  auto* data = Engine::GameObject::Find("Line")->GetComponent<TestDataAudio>();
  GraphData* graph = GraphData::Instance.Get();
  ASSERT_NE(graph, nullptr);
  AudioData& buffer = MicrophoneSmartphoneManager::audioDataBuffer;
  buffer.Capacity(480);
  const int drawn = data->Drawn();
  graph->processCoroutine = graph->StartCoroutine([]() -> Engine::Routine { co_await Engine::NextFrame{}; }());
  ASSERT_TRUE(graph->IsProcessing());
  microphone->OnNewAudioData.Invoke(buffer);
  EXPECT_EQ(data->Drawn(), drawn);
  EXPECT_EQ(data->Skipped(), 1);
  app.Frame();
  microphone->OnNewAudioData.Invoke(buffer);
  EXPECT_EQ(data->Drawn(), drawn + 1);
}

// Its texts fit in every shipped language, not only in the three kept as pictures.
TEST_F(TestSceneOnLoopback, EveryLanguageFits) {
  client.Announce("Console simulator", "XboxOne", "127.0.0.1");
  app.Frame();
  for (const char* language : {"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH", "POLISH", "JAPANESE",
                               "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE"}) {
    Localization::LocalizationManager::CurrentLanguage(language);
    app.Frame();
    EXPECT_THAT(Testing::CheckScreen(app.Render({}, 1080, 1920, language)), IsEmpty()) << language;
    EXPECT_THAT(Testing::CheckScreen(app.Render({}, 720, 1280, language)), IsEmpty()) << language;
  }
  Engine::Screen::ReportSize(1080, 1920);
}

TEST(TestSceneTerms, TheSheetIsCompleteInTheNineLanguages) {
  const auto sheet = Localization::TermSheet::Load(std::filesystem::path(COMPANION_SHIPPED_SHEETS) / "diagnostics.csv");
  EXPECT_THAT(sheet.Errors(), IsEmpty());
  EXPECT_EQ(sheet.Languages().size(), 9U);
  EXPECT_EQ(sheet.TermCount(), 7U);
  for (const std::string& key : sheet.Terms()) {
    for (const auto& language : sheet.Languages()) {
      const auto text = sheet.Text(key, language);
      EXPECT_TRUE(text && !text->empty()) << key << " in " << language;
    }
  }
}

}  // namespace
