#include "cli/ScreensDemo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/ScenesController.h"
#include "cli/AppSession.h"
#include "cli/CaptureTap.h"
#include "cli/DemoConsoleStore.h"
#include "cli/LoopbackSession.h"
#include "cli/PhoneSession.h"
#include "cli/ScreenFlow.h"
#include "cli/StoredPairing.h"
#include "cli/StreamLoop.h"
#include "cli/VoiceFile.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"

namespace Cli {
namespace {

using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;

// The level meter's period, and how far into the song the in-game screen's picture is taken.
constexpr double kStatusEvery = 0.25;
constexpr double kPictureIntoTheSong = 1.0;

// Samples the console has recorded from its first phone so far.
std::int64_t Heard(const ConsoleSim::ConsoleSimulator& p_console) {
  const ConsoleSim::ConsoleReport report = p_console.Report();
  return report.phones.empty() ? 0 : report.phones.front().samples;
}

void Compare(const std::vector<std::int16_t>& p_received, const std::vector<std::int16_t>& p_sent,
             ScreensDemoResult& p_result) {
  const RecordingComparison comparison = CompareRecording(p_received, p_sent);
  p_result.match = comparison.match;
  if (!p_result.match) p_result.firstMismatch = comparison.firstMismatch;
}

void MeasureLatency(const ConsoleSim::PhoneReport& p_heard, const CaptureTap& p_tap, ScreensDemoResult& p_result) {
  std::vector<double> latencies;
  for (const ConsoleSim::FrameArrival& arrival : p_heard.arrivals) {
    const double reached = p_tap.ReachedAppAt(arrival.firstSample);
    if (reached > 0 && arrival.steadySeconds >= reached) latencies.push_back(arrival.steadySeconds - reached);
  }
  p_result.latencyFrames = static_cast<int>(latencies.size());
  p_result.latencyP50Ms = Percentile(latencies, 50) * 1000;
  p_result.latencyP99Ms = Percentile(latencies, 99) * 1000;
}

}  // namespace

ScreensDemoResult RunScreensDemo(const ScreensDemoOptions& p_options) {
  ScreensDemoResult result;
  std::error_code ignored;
  std::filesystem::create_directories(p_options.outDir, ignored);

  // 1. The pairing service, and the settings that point the app at it.
  PairingService::Service service;
  if (std::string error; !service.Start(&error)) {
    result.failure = "the pairing service did not start: " + error;
    return result;
  }
  Engine::Settings::SetString("pairing.host", service.Address());
  Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());

  // 2. The app, from its splash, singing the demo's recording; its sounds silent headless.
  Engine::Settings::SetString("audio.microphone", p_options.microphone);
  if (!p_options.window) Engine::Settings::SetString("audio.output", "silent");
  Devices::InstallForDesktop(Cli::VoiceFile());
  AppOptions appOptions;
  appOptions.dataDir = p_options.dataDir;
  appOptions.language = Engine::SystemLanguage::English;
  appOptions.loopbackIsTheLan = true;
  appOptions.window = p_options.window;
  appOptions.manualClock = p_options.manualClock && !p_options.window;
  appOptions.width = p_options.width;
  appOptions.height = p_options.height;
  auto session = std::make_unique<AppSession>(appOptions);
  if (std::string error; !session->Start(error)) {
    if (!appOptions.window) {
      result.failure = error;
      return result;
    }
    // A display that cannot take a window still has the demo, headless.
    if (p_options.print) p_options.print(error + ": the demo runs headless");
    appOptions.window = false;
    session = std::make_unique<AppSession>(appOptions);
    if (!session->Start(error)) {
      result.failure = error;
      return result;
    }
  }
  AppSession& app = *session;
  ScreenFlow flow(p_options, result, app);
  flow.Say("pairing service on https://" + service.Address());
  flow.Say(std::string("the app starts ") + (app.windowed() ? "in a window" : "headless"));
  app.Frame();  // the splash wakes the long-lived services
  LiteNetGameClient* game = LiteNetGameClient::Instance();
  if (!game || !game->_liteNetClientConfig) {
    result.failure = "the app has no console link (its splash built no game client)";
    return result;
  }

  // The capture's batches are read before the in-game screen sends them: this listener comes
  // first, before the screen's, which subscribes when the microphone goes on.
  CaptureTap tap(p_options.seconds);
  if (!tap.attached()) {
    result.failure = "the app has no microphone capture";
    return result;
  }
  flow.Tap(&tap);
  int micOn = 0;
  Engine::Subscription<> onMicOn(NetworkController::OnMicrophoneOnReceived, [&micOn] { ++micOn; });

  // 3. The console comes back as it was when the app keeps a pairing with it; otherwise it
  // registers anew and shows a PIN.
  ConsoleSim::ConsoleSimOptions simOptions;
  simOptions.platform = p_options.platform;
  simOptions.port = 0;
  simOptions.log = [&](const std::string& p_line) { flow.Say("  console: " + p_line); };
  DemoConsoleStore registrations(p_options.dataDir);
  const ::Console appConsole = *ConsoleOfPlatform(ConsoleSim::PlatformName(p_options.platform));
  std::unique_ptr<ConsoleSim::ConsoleSimulator> console;
  if (auto kept = registrations.Load(); kept && kept->platform == ConsoleSim::PlatformName(p_options.platform) &&
                                        CompatibleStoredPairing(appConsole, nullptr)) {
    ConsoleSim::ConsoleSimOptions keptOptions = simOptions;
    keptOptions.port = kept->port;
    keptOptions.code = kept->code;
    keptOptions.encKey = kept->encKey;
    keptOptions.authKey = kept->authKey;
    console = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(keptOptions));
    if (std::string error; console->Start(&error)) {
      flow.Say("the console is back on port " + std::to_string(console->Port()) + " with its kept registration");
    } else {
      flow.Say("the kept console could not start again (" + error + "): it registers anew");
      console.reset();
    }
  }
  if (!console) {
    registrations.Forget();
    console = std::make_unique<ConsoleSim::ConsoleSimulator>(simOptions);
    if (std::string error; !console->Start(&error)) {
      result.failure = "the console simulator did not start: " + error;
      return result;
    }
    if (!flow.Until([&] { return console->Pin().has_value() || !console->FailureReason().empty(); }, kSceneSeconds) ||
        !console->Pin()) {
      result.failure = "the console got no PIN: " + console->FailureReason();
      return result;
    }
    flow.Say("the console shows PIN " + *console->Pin() + " and listens on port " + std::to_string(console->Port()));
  }
  game->_liteNetClientConfig->Port = console->Port();

  // 4. Through the screens: the tutorials on a first start, the console selection, the game
  // generation for PS4 and Switch, the PIN screen unless the stored pairing links up.
  const std::string scene =
      ThroughTheScreens(flow, app, p_options.platform, result, [&]() -> std::optional<std::string> {
        if (!console->Pin()) {
          // The stored pairing did not link up: the console registers anew, and the new pairing
          // replaces the stored one.
          console->Stop();
          registrations.Forget();
          console = std::make_unique<ConsoleSim::ConsoleSimulator>(simOptions);
          std::string error;
          if (!console->Start(&error) ||
              !flow.Until([&] { return console->Pin().has_value() || !console->FailureReason().empty(); },
                          kSceneSeconds) ||
              !console->Pin()) {
            result.failure = "the console got no PIN: " + error + console->FailureReason();
            return std::nullopt;
          }
          game->_liteNetClientConfig->Port = console->Port();
          flow.Say("the console shows PIN " + *console->Pin() + " and listens on port " +
                   std::to_string(console->Port()));
        }
        return console->Pin();
      });
  if (scene.empty()) return result;
  if (const auto admitted = console->Admitted()) {
    registrations.Save({std::string(ConsoleSim::PlatformName(p_options.platform)), console->Port(), admitted->code,
                        admitted->encKey, admitted->authKey});
  }

  // 5. The song.
  if (!flow.Until([&] { return micOn > 0; }, kMicOnSeconds)) {
    result.failure = "the console never switched the microphone on";
    return result;
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", p_options.seconds);
  flow.Say(std::string("MIC_ON: the app streams for ") + seconds + " s");
  const double songEnd = app.runtime().clock().Now() + p_options.seconds;
  double nextStatus = app.runtime().clock().Now() + kStatusEvery;
  const auto sing = [&](double p_until) {
    flow.Until(
        [&] {
          const double now = app.runtime().clock().Now();
          if (now >= nextStatus) {
            nextStatus = now + kStatusEvery;
            StreamStatus status;
            status.rms = tap.TakeLevel();
            status.frames = game->FramesSent();
            status.samples = static_cast<long long>(tap.Sent().size());
            if (auto* transport = game->Client(); transport && !transport->ConnectedPeers().empty()) {
              status.rttMs = transport->ConnectedPeers().front()->RoundTripTime();
            }
            if (p_options.status) p_options.status(FormatStatus(status));
          }
          return now >= p_until;
        },
        p_until - app.runtime().clock().Now() + kLinkSeconds);
  };
  // The in-game screen's picture a moment into the song, its level showing.
  sing(std::min(songEnd, app.runtime().clock().Now() + kPictureIntoTheSong));
  flow.Picture(ScenesController::InGameScene);
  sing(songEnd);
  console->SendMicOffToAll();
  flow.Say("MIC_OFF: the song is over");
  // The reliable channel delivers all the link took before MIC_OFF; wait for it, not for a time.
  flow.Until([&] { return Heard(*console) >= static_cast<std::int64_t>(tap.Sent().size()); }, kDeliverySeconds);
  app.Disconnect();
  tap.Collect();
  console->Stop();

  result.samplesSent = static_cast<long long>(tap.Sent().size());
  result.samplesSkipped = tap.Dropped();
  const ConsoleSim::ConsoleReport report = console->Report();
  if (!report.phones.empty()) {
    const auto& heard = report.phones.front();
    result.framesReceived = heard.frames;
    result.samplesReceived = heard.samples;
    result.gapsOrDuplicates = heard.repeatedFrames + heard.malformedFrames + heard.framesBeforeMicOn;
    if (const auto* samples = console->Samples(heard.number)) Compare(*samples, tap.Sent(), result);
    MeasureLatency(heard, tap, result);
  }
  if (std::string error; console->WriteReport(p_options.outDir, &error)) {
    result.wav = p_options.outDir / ConsoleSim::WavName(1);
    result.report = p_options.outDir / "report.json";
  } else {
    flow.Say("the recording and report could not be written: " + error);
  }
  return result;
}

}  // namespace Cli
