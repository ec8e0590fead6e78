#include "cli/ScreensDemo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/ScenesController.h"
#include "cli/AppSession.h"
#include "cli/PhoneSession.h"
#include "cli/ScreenFlow.h"
#include "cli/StoredPairing.h"
#include "cli/StreamLoop.h"
#include "cli/VoiceFile.h"
#include "demo/CaptureTap.h"
#include "demo/DemoRig.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace Cli {
namespace {

using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;

// The level meter's period, and how far into the song the in-game screen's picture is taken.
constexpr double kStatusEvery = 0.25;
constexpr double kPictureIntoTheSong = 1.0;

// One run: the rig, the app through its screens, the song, the report.
class ScreensDemoRun {
 public:
  ScreensDemoRun(const ScreensDemoOptions& p_options, ScreensDemoResult& p_result)
      : options_(p_options),
        result_(p_result),
        rig_(
            Demo::RigOptions{p_options.platform, 1, p_options.dataDir, p_options.print},
            [this](const std::function<bool()>& p_done, double p_seconds) { return flow_->Until(p_done, p_seconds); }) {
  }

  bool Run() {
    if (!Fails(rig_.StartService()) || !StartApp() || !StartConsole()) return false;
    game_->_liteNetClientConfig->Port = rig_.console().Port();
    if (ThroughTheScreens(*flow_, *app_, options_.platform, result_, [this] { return PinAgain(); }).empty()) {
      return false;
    }
    rig_.KeepRegistration();
    if (!Sing()) return false;
    Report();
    return true;
  }

 private:
  // False, with the failure set, when p_outcome failed.
  bool Fails(const Engine::Outcome& p_outcome) {
    if (!p_outcome) result_.failure = p_outcome.reason();
    return p_outcome.ok();
  }

  // The app from its splash, singing the demo's recording; its sounds silent headless. A display
  // that cannot take a window still has the demo, headless.
  bool StartApp() {
    Engine::Settings::SetString("audio.microphone", options_.microphone);
    if (!options_.window) Engine::Settings::SetString("audio.output", "silent");
    Devices::InstallForDesktop(Cli::VoiceFile());
    AppOptions appOptions;
    appOptions.dataDir = options_.dataDir;
    appOptions.language = Engine::SystemLanguage::English;
    appOptions.loopbackIsTheLan = true;
    appOptions.window = options_.window;
    appOptions.manualClock = options_.manualClock && !options_.window;
    appOptions.width = options_.width;
    appOptions.height = options_.height;
    app_ = std::make_unique<AppSession>(appOptions);
    if (Engine::Outcome started = app_->Start(); !started) {
      if (!appOptions.window) return Fails(started);
      if (options_.print) options_.print(started.reason() + ": the demo runs headless");
      appOptions.window = false;
      app_ = std::make_unique<AppSession>(appOptions);
      if (!Fails(app_->Start())) return false;
    }
    flow_ = std::make_unique<ScreenFlow>(options_, result_, *app_);
    flow_->Say(std::string("the app starts ") + (app_->windowed() ? "in a window" : "headless"));
    app_->Frame();  // the splash wakes the long-lived services
    return Listen();
  }

  // The capture's batches are read before the in-game screen sends them: the tap listens first,
  // before the screen, which subscribes when the microphone goes on.
  bool Listen() {
    game_ = LiteNetGameClient::Instance();
    if (!game_ || !game_->_liteNetClientConfig) {
      return Fails(Engine::Outcome::Failure("the app has no console link (its splash built no game client)"));
    }
    tap_ = std::make_unique<Demo::CaptureTap>(options_.seconds);
    if (!tap_->attached()) return Fails(Engine::Outcome::Failure("the app has no microphone capture"));
    flow_->Tap(tap_.get());
    onMicOn_ = Engine::Subscription<>(NetworkController::OnMicrophoneOnReceived, [this] { ++micOn_; });
    return true;
  }

  // The console comes back as it was when the app keeps a pairing with it; otherwise it
  // registers anew and shows a PIN.
  bool StartConsole() {
    const ::Console appConsole = *ConsoleOfPlatform(ConsoleSim::PlatformName(options_.platform));
    if (rig_.HasKeptRegistration() && CompatibleStoredPairing(appConsole).ok() && rig_.StartKeptConsole()) return true;
    return Fails(rig_.StartNewConsole());
  }

  // The PIN screen opened: the stored pairing did not link up (or there was none). The console
  // registers anew when it shows no PIN, and the new pairing replaces the stored one.
  std::optional<std::string> PinAgain() {
    if (!rig_.console().Pin()) {
      if (!Fails(rig_.StartNewConsole())) return std::nullopt;
      game_->_liteNetClientConfig->Port = rig_.console().Port();
    }
    return rig_.console().Pin();
  }

  bool Sing() {
    if (!flow_->Until([this] { return micOn_ > 0; }, kMicOnSeconds)) {
      return Fails(Engine::Outcome::Failure("the console never switched the microphone on"));
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", options_.seconds);
    flow_->Say(std::string("MIC_ON: the app streams for ") + seconds + " s");
    const double now = app_->runtime().clock().Now();
    const double songEnd = now + options_.seconds;
    nextStatus_ = now + kStatusEvery;
    // The in-game screen's picture a moment into the song, its level showing.
    SingUntil(std::min(songEnd, now + kPictureIntoTheSong));
    flow_->Picture(ScenesController::InGameScene);
    SingUntil(songEnd);
    rig_.EndSong();
    flow_->Say("MIC_OFF: the song is over");
    rig_.WaitForDelivery(static_cast<std::int64_t>(tap_->Sent().size()), kDeliverySeconds);
    app_->Disconnect();
    tap_->Collect();
    rig_.StopConsole();
    return true;
  }

  // Frames until p_until of app time, the level meter shown meanwhile.
  void SingUntil(double p_until) {
    flow_->Until(
        [&] {
          const double now = app_->runtime().clock().Now();
          if (now >= nextStatus_) {
            nextStatus_ = now + kStatusEvery;
            ShowStatus();
          }
          return now >= p_until;
        },
        p_until - app_->runtime().clock().Now() + kLinkSeconds);
  }

  void ShowStatus() {
    StreamStatus status;
    status.rms = tap_->TakeLevel();
    status.frames = game_->FramesSent();
    status.samples = static_cast<long long>(tap_->Sent().size());
    if (auto* transport = game_->Client(); transport && !transport->ConnectedPeers().empty()) {
      status.rttMs = transport->ConnectedPeers().front()->RoundTripTime();
    }
    if (options_.status) options_.status(FormatStatus(status));
  }

  void Report() {
    result_.samplesSent = static_cast<long long>(tap_->Sent().size());
    result_.samplesSkipped = tap_->Dropped();
    const Demo::CaptureTap& tap = *tap_;
    const Demo::PhoneRecording heard =
        rig_.FirstPhone(tap.Sent(), [&tap](std::int64_t p_sample) { return tap.ReachedAppAt(p_sample); });
    result_.framesReceived = heard.frames;
    result_.samplesReceived = heard.samples;
    result_.gapsOrDuplicates = heard.gapsOrDuplicates;
    result_.match = heard.comparison.match;
    result_.firstMismatch = heard.comparison.firstMismatch;
    result_.latencyFrames = static_cast<int>(heard.latencies.size());
    result_.latencyP50Ms = Demo::Percentile(heard.latencies, 50) * 1000;
    result_.latencyP99Ms = Demo::Percentile(heard.latencies, 99) * 1000;
    if (const auto files = rig_.WriteReport(options_.outDir)) {
      result_.wav = files->wav;
      result_.report = files->report;
    } else {
      flow_->Say("the recording and report could not be written: " + files.reason());
    }
  }

  const ScreensDemoOptions& options_;
  ScreensDemoResult& result_;
  std::unique_ptr<AppSession> app_;
  std::unique_ptr<ScreenFlow> flow_;
  LiteNetGameClient* game_ = nullptr;
  std::unique_ptr<Demo::CaptureTap> tap_;
  int micOn_ = 0;
  Engine::Subscription<> onMicOn_;
  double nextStatus_ = 0;
  // Last: the console stops in the app's runtime before the app ends.
  Demo::Rig rig_;
};

}  // namespace

ScreensDemoResult RunScreensDemo(const ScreensDemoOptions& p_options) {
  ScreensDemoResult result;
  std::error_code ignored;
  std::filesystem::create_directories(p_options.outDir, ignored);
  ScreensDemoRun(p_options, result).Run();
  return result;
}

}  // namespace Cli
