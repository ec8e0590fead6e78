// The in-game screen with the phone's real link and capture against the console simulator on
// loopback: the services kept across loads as the splash keeps them (scene controller, transport,
// game client, facade, capture), the game's three commands wired to the screen's static
// handlers as the splash wires them, a home scene and "PinScene" to come from, and a microphone
// whose samples can be held back (a silent device) and let through again.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/ScenesController.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/Responses.h"
#include "platform/crypto/Base64.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/localization/LocalizationManager.h"
#include "scenes/AppScenes.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/InGameController.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "transport/LiteNetClient.h"

namespace Testing {

// A device whose samples stop while the gate is shut: the time passes, nothing is delivered.
class GatedMicrophone final : public Engine::MicrophoneBackend {
 public:
  explicit GatedMicrophone(std::unique_ptr<Engine::MicrophoneBackend> p_inner, std::shared_ptr<bool> p_open)
      : inner_(std::move(p_inner)), open_(std::move(p_open)) {}
  std::vector<std::string> Devices() override { return inner_->Devices(); }
  bool GetDeviceCaps(const std::string& p_device, int& p_min, int& p_max) override {
    return inner_->GetDeviceCaps(p_device, p_min, p_max);
  }
  std::unique_ptr<Engine::CaptureStream> Open(const std::string& p_device, int p_frequency) override {
    auto stream = inner_->Open(p_device, p_frequency);
    return stream ? std::make_unique<Stream>(std::move(stream), open_) : nullptr;
  }
  std::string Describe() const override { return "gated " + inner_->Describe(); }

 private:
  class Stream final : public Engine::CaptureStream {
   public:
    Stream(std::unique_ptr<Engine::CaptureStream> p_inner, std::shared_ptr<bool> p_open)
        : inner_(std::move(p_inner)), open_(std::move(p_open)) {}
    std::int64_t Available() override {
      if (!*open_) {
        inner_->Discard(inner_->Available());  // what the shut device would have heard is lost
        return 0;
      }
      return inner_->Available();
    }
    void Discard(std::int64_t p_count) override { inner_->Discard(p_count); }
    void Read(std::span<float> p_out) override { inner_->Read(p_out); }

   private:
    std::unique_ptr<Engine::CaptureStream> inner_;
    std::shared_ptr<bool> open_;
  };
  std::unique_ptr<Engine::MicrophoneBackend> inner_;
  std::shared_ptr<bool> open_;
};

inline constexpr const char* kHomeScene = "TestHome";
inline constexpr const char* kInGameCode = "INGAME-0042";
inline constexpr double kFrameSeconds = 1.0 / 60;

class InGameTest : public ::testing::Test {
 protected:
  InGameTest() {
    Engine::Log::SetConsoleEnabled(false);
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    Engine::SceneManager::RegisterScene(kHomeScene, Scenes::BuildPlaceholderScene);
    Engine::SceneManager::RegisterScene(ScenesController::PinScene, Scenes::BuildPlaceholderScene);
    Engine::SceneManager::RegisterScene(ScenesController::InGameScene, Scenes::BuildInGameScene);
    rt.runtime->Start();

    Engine::GameObject* services = Engine::GameObject::Create("Services");
    Engine::Object::DontDestroyOnLoad(services);
    services->AddComponent<ScenesController>();
    ScenesController::PreviousScene(std::nullopt);
    config = Engine::Assets::Create<Haldor::LiteNetNetworking::LiteNetClientConfig>("InGameLink");
    config->OutgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;
    transport = services->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
    game = services->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
    game->client = transport;
    game->_liteNetClientConfig = config;
    services->AddComponent<Haldor::Network::Client::NetworkController>();
    capture = services->AddComponent<MicrophoneSmartphoneManager>();
    Engine::Microphone::Install(std::make_unique<GatedMicrophone>(Devices::FileMicrophone::Tone(8000, 48000), gate));

    using Haldor::Network::Client::NetworkController;
    micOn_ = Engine::Subscription<>(NetworkController::OnMicrophoneOnReceived, &InGameController::StartRecording);
    micOff_ = Engine::Subscription<>(NetworkController::OnMicrophoneOffReceived, &InGameController::StopRecording);
    assign_ = Engine::Subscription<const std::string&, const Haldor::Network::Client::Color&>(
        NetworkController::OnAssignMessage,
        [](const std::string& p_label, const Haldor::Network::Client::Color& p_color) {
          InGameController::OnAssignMessage(p_label, {p_color.r, p_color.g, p_color.b, p_color.a});
        });
  }

  ~InGameTest() override {
    micOn_.Reset();
    micOff_.Reset();
    assign_.Reset();
    if (sim) sim->Stop();
    sim.reset();
    rt.runtime.reset();
    // What the screen keeps in static fields outlives a runtime: leave it as a fresh app has it.
    InGameController::StopRecording();
    InGameController::OnAssignMessage("", Engine::Color::white());
    ConsoleSelectionController::SelectedConsole(::Console::None);
    Engine::Microphone::Install(nullptr);
    Engine::Log::SetConsoleEnabled(true);
  }

  // The simulator in code mode, in clear (a PS4 game): ASSIGN soon, MIC_ON when asked.
  ConsoleSim::ConsoleSimOptions Options() {
    ConsoleSim::ConsoleSimOptions options;
    options.platform = ConsoleSim::Platform::PS4;
    options.port = 0;
    options.code = kInGameCode;
    options.schedule.assignAfter = 0.05;
    options.schedule.micOnAfter = 0.1;
    options.schedule.calibration.reset();
    options.players = {{"P1", {1, 0, 0, 1}}};
    options.log = [](const std::string&) {};
    return options;
  }

  // The phone pairs (as after a PIN) and links up with the simulator, from "PinScene".
  void Connect(ConsoleSim::ConsoleSimOptions p_options) {
    sim = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(p_options));
    std::string error;
    ASSERT_TRUE(Testing::Succeeded(sim->Start()));
    config->Port = sim->Port();
    ScenesController::LoadScene(ScenesController::PinScene);
    rt.Frame(kFrameSeconds);
    Haldor::Companion::CompanionConnectResponse pairing;
    pairing.success = true;
    Haldor::Companion::CompanionConnectResult result;
    result.code = kInGameCode;
    result.gameLocalIp = "127.0.0.1";
    pairing.Result = result;
    ConsoleSelectionController::SelectedConsole(::Console::PS4);
    Haldor::Network::Client::NetworkController::ChooseConsole(::Console::PS4);
    Haldor::Network::Client::NetworkController::ConnectToConsole(pairing);
    ASSERT_TRUE(PumpUntil([&] { return sim->ConnectedPhones() == 1; })) << "the simulator never saw the phone";
  }

  // Opens the in-game screen, as the PIN screen does once the link is up.
  InGameController* OpenInGame() {
    ScenesController::LoadScene(ScenesController::InGameScene);
    rt.Frame(kFrameSeconds);
    return InGameController::Instance();
  }

  // Frames of app time until the condition holds, for at most p_seconds of wall time.
  bool PumpUntil(const std::function<bool()>& p_done, double p_seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(p_seconds);
    while (std::chrono::steady_clock::now() < end) {
      rt.Frame(kFrameSeconds);
      if (p_done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return p_done();
  }
  // p_seconds of app time, with a moment of wall time per frame for the sockets.
  void PumpFor(double p_seconds) {
    for (double t = 0; t < p_seconds; t += kFrameSeconds) {
      rt.Frame(kFrameSeconds);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ConsoleSim::PhoneReport Heard() const {
    const auto report = sim->Report();
    return report.phones.empty() ? ConsoleSim::PhoneReport{} : report.phones.front();
  }
  std::string ActiveScene() const { return Engine::SceneManager::GetActiveScene().name(); }

  Engine::LogCapture log;
  TestRuntime rt;
  std::shared_ptr<bool> gate = std::make_shared<bool>(true);
  Haldor::LiteNetNetworking::LiteNetClientConfig* config = nullptr;
  Haldor::LiteNetNetworking::LiteNetClient* transport = nullptr;
  Haldor::Network::Client::LiteNetGameClient* game = nullptr;
  MicrophoneSmartphoneManager* capture = nullptr;
  std::unique_ptr<ConsoleSim::ConsoleSimulator> sim;

 private:
  Engine::Subscription<> micOn_;
  Engine::Subscription<> micOff_;
  Engine::Subscription<const std::string&, const Haldor::Network::Client::Color&> assign_;
};

}  // namespace Testing
