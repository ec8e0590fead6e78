// The test scene against the console simulator on loopback: a test-only discovering client
// announces the simulator, a click on its row connects the LAN client with the simulator's
// pairing (a sealed XB1 link), and the scene streams a tone from the file microphone while the
// waveform and the meter follow it. Real sockets, real sealing; the frame clock is manual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ConsoleSelection.h"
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
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppScenes.h"
#include "tests/screens/DiscoveringClient.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "transport/LiteNetClient.h"
#include "widgets/GraphData.h"
#include "widgets/ModulatorAnimation.h"

namespace {

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;
using ::testing::IsEmpty;

constexpr const char* kCode = "TESTSCENE-LINK";
constexpr const char* kEncKey = "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE=";
constexpr const char* kAuthKey = "QkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkI=";

Engine::GameObject* Find(const std::string& p_path) {
  const auto slash = p_path.find('/');
  Engine::GameObject* root = Engine::GameObject::Find(p_path.substr(0, slash));
  Engine::Transform* at = root ? root->transform() : nullptr;
  for (std::size_t from = slash; at && from != std::string::npos;) {
    const auto next = p_path.find('/', from + 1);
    at = at->Find(p_path.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1));
    from = next;
  }
  return at ? at->gameObject() : nullptr;
}

class TestSceneOnLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    Engine::Screen::ReportSize(1080, 1920);
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
    // Two seconds of a half-scale 440 Hz tone, looped by the file microphone.
    std::vector<float> tone(2 * 48000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
      tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 48000.0f);
    }
    ASSERT_TRUE(Devices::WriteMonoPcm16(dir / "tone.wav", tone, 48000));
    Engine::Microphone::Install(std::make_unique<Devices::FileMicrophone>(dir / "tone.wav", 8000, 48000));

    ConsoleSim::ConsoleSimOptions options;
    options.platform = ConsoleSim::Platform::XB1;
    options.port = 0;
    options.code = kCode;
    options.encKey = kEncKey;
    options.authKey = kAuthKey;
    options.log = [](const std::string&) {};
    console = std::make_unique<ConsoleSim::ConsoleSimulator>(options);
    std::string error;
    ASSERT_TRUE(console->Start(&error)) << error;

    // The long-lived services the splash would hold, kept across the scene load.
    Engine::GameObject* phone = Engine::GameObject::Create("Phone");
    Engine::Object::DontDestroyOnLoad(phone);
    auto* config = Engine::Assets::Create<Haldor::LiteNetNetworking::LiteNetClientConfig>("TestSceneLink");
    config->Port = console->Port();
    auto* transport = phone->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
    lan = phone->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
    lan->client = transport;
    lan->_liteNetClientConfig = config;
    phone->AddComponent<NetworkController>();
    microphone = phone->AddComponent<MicrophoneSmartphoneManager>();

    Haldor::Companion::CompanionConnectResponse pairing;
    pairing.Result = Haldor::Companion::CompanionConnectResult{};
    pairing.Result->code = kCode;
    pairing.Result->gameLocalIp = "127.0.0.1";
    pairing.Result->encKey = kEncKey;
    pairing.Result->authKey = kAuthKey;
    pairing.Result->platform = "XB1";
    client.Inner(lan, pairing);
    ConsoleSelection::SelectedConsole(::Console::XB1);  // the link is sealed
    NetworkController::Instance(&client);
    NetworkController::RegisterCallbacks();

    Engine::SceneManager::RegisterScene(Scenes::kTestScene, Scenes::BuildTestScene);
    Engine::SceneManager::LoadScene(Scenes::kTestScene);
    rt.Frames(3);
    driver = Engine::Object::FindObjectOfType<TestCompanion>();
    ASSERT_NE(driver, nullptr);
  }
  void TearDown() override {
    NetworkController::Disconnect();
    rt.Frames(3);
    NetworkController::UnregisterCallbacks();
    NetworkController::Instance(nullptr);
    ConsoleSelection::SelectedConsole(::Console::None);
    console.reset();
    Engine::Microphone::Install(nullptr);
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
    Localization::LocalizationManager::Reset();
  }

  // Frames of 20 ms with a short real pause for the sockets, until p_done or about 8 s of wall time.
  bool RunUntil(const std::function<bool()>& p_done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!p_done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      rt.Frame(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void Click(const std::string& p_path) {
    Engine::GameObject* target = Find(p_path);
    ASSERT_NE(target, nullptr) << p_path;
    const auto corners = target->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    const Engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    ASSERT_EQ(Engine::EventSystem::Hit(centre), target) << p_path << " is covered or not a target";
    events.PointerDown(centre);
    events.PointerUp(centre);
    rt.Frame();
  }
  // The scene in the four looks a reviewer checks; each must pass the draw-list checks.
  void RenderLooks(const std::string& p_state) {
    for (const auto& look : std::vector<std::pair<std::pair<int, int>, const char*>>{
             {{1080, 1920}, "ENGLISH"}, {{1080, 1920}, "GERMAN"}, {{1080, 1920}, "JAPANESE"}, {{720, 1280}, "ENGLISH"}}) {
      const auto [size, language] = look;
      Engine::Screen::ReportSize(size.first, size.second);
      Localization::LocalizationManager::CurrentLanguage(language);
      rt.Frame(0.02);
      const std::string file = "testscene-" + p_state + "-" + std::to_string(size.first) + "x" +
                               std::to_string(size.second) + "-" + language + ".png";
      EXPECT_THAT(Testing::CheckScreen(render.Render(size.first, size.second, language, file)), IsEmpty()) << file;
    }
    Engine::Screen::ReportSize(1080, 1920);
    Localization::LocalizationManager::CurrentLanguage("ENGLISH");
    rt.Frame(0.02);
  }
  bool Shown(const std::string& p_path) { return Find(p_path) && Find(p_path)->activeInHierarchy(); }
  std::int64_t SamplesAtConsole() const {
    const auto report = console->Report();
    return report.phones.empty() ? 0 : report.phones.front().samples;
  }

  Testing::TempDir dir;
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Testing::ScreenRender render;
  Testing::DiscoveringClient client;
  std::unique_ptr<ConsoleSim::ConsoleSimulator> console;
  Haldor::Network::Client::LiteNetGameClient* lan = nullptr;
  MicrophoneSmartphoneManager* microphone = nullptr;
  TestCompanion* driver = nullptr;
};

TEST_F(TestSceneOnLoopback, ConnectsToTheAnnouncedConsoleAndStreamsWhileTheGraphFollows) {
  EXPECT_EQ(client.titles.size(), 3U);  // the scene's own list of titles
  EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
  EXPECT_TRUE(Shown("TestCanvas/Commands/DiscoverButton"));
  Click("TestCanvas/Commands/DiscoverButton");
  EXPECT_EQ(client.discoverCalls, 1);
  EXPECT_TRUE(Shown("TestCanvas/Commands/CancelButton"));
  EXPECT_FALSE(Shown("TestCanvas/Commands/DiscoverButton"));

  // The simulator, announced twice: one row, which connects to the latest announcement.
  client.Announce("Console simulator", "XboxOne", "127.0.0.1");
  auto* latest = client.Announce("Console simulator", "XboxOne", "127.0.0.1");
  rt.Frame();
  ASSERT_EQ(Find("ConsoleCanvas/ConsoleList/ButtonContent")->transform()->childCount(), 1);
  EXPECT_EQ(driver->Consoles.size(), 1U);
  Find("ConsoleCanvas/ConsoleList/ButtonContent/ConsoleButton")->name("SimulatorRow");
  client.Announce("Wohnzimmer-Konsole", "XboxOne", "192.168.1.40");
  rt.Frame();
  RenderLooks("listing");
  Click("ConsoleCanvas/ConsoleList/ButtonContent/SimulatorRow");
  ASSERT_EQ(client.connectCalls.size(), 1U);
  EXPECT_EQ(client.connectCalls[0], latest);

  ASSERT_TRUE(RunUntil([&] { return NetworkController::ConnectionState() == LinkState::Connected; }))
      << Haldor::Network::Client::ToString(NetworkController::ConnectionState());
  EXPECT_TRUE(microphone->IsRecording());
  EXPECT_TRUE(driver->IsStreaming());
  EXPECT_TRUE(Shown("TestCanvas/Commands/DisconnectButton"));
  EXPECT_FALSE(Shown("ConsoleCanvas/ConsoleList"));  // Connected is past Reconnecting: hidden
  ASSERT_TRUE(RunUntil([&] { return SamplesAtConsole() >= 48000; })) << SamplesAtConsole();
  EXPECT_TRUE(console->Report().phones.front().sealed);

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
  ASSERT_TRUE(RunUntil([&] { return SamplesAtConsole() >= before + 24000; }));

  RenderLooks("streaming");

  // Leaving Connected stops the microphone.
  Click("TestCanvas/Commands/DisconnectButton");
  RunUntil([&] { return NetworkController::ConnectionState() != LinkState::Connected; });
  EXPECT_FALSE(microphone->IsRecording());
  EXPECT_FALSE(driver->IsStreaming());
}

// The LAN client itself behind the facade: its discovery is not implemented. The scene logs
// it, lists nothing and keeps its buttons.
TEST_F(TestSceneOnLoopback, ALanClientThatCannotDiscoverListsNothing) {
  NetworkController::UnregisterCallbacks();
  NetworkController::Instance(lan);
  NetworkController::RegisterCallbacks();
  const Engine::LogCapture log;
  Engine::Log::SetConsoleEnabled(false);
  driver->Discover();
  Engine::Log::SetConsoleEnabled(true);
  rt.Frame();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "TestCompanion.Discover"), 1) << log.Dump();
  EXPECT_TRUE(driver->Consoles.empty());
  EXPECT_EQ(Find("ConsoleCanvas/ConsoleList/ButtonContent")->transform()->childCount(), 0);
}

TEST_F(TestSceneOnLoopback, DiscoverRemovesEveryConsoleButton) {
  client.Announce("A", "XboxOne", "10.0.0.1");
  client.Announce("B", "XboxOne", "10.0.0.2");
  rt.Frame();
  EXPECT_EQ(driver->Consoles.size(), 2U);
  driver->Discover();
  EXPECT_TRUE(driver->Consoles.empty());
  rt.Frame();
  EXPECT_EQ(Find("ConsoleCanvas/ConsoleList/ButtonContent")->transform()->childCount(), 0);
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
  rt.Frame();
  microphone->OnNewAudioData.Invoke(buffer);
  EXPECT_EQ(data->Drawn(), drawn + 1);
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
