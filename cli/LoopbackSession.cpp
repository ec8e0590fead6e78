#include "cli/LoopbackSession.h"

#include <chrono>
#include <thread>

#include "app/BehaviourManager.h"
#include "cli/AppStorage.h"
#include "cli/PhoneSession.h"
#include "cli/StoredPairing.h"
#include "cli/VoiceFile.h"
#include "demo/DemoRig.h"
#include "pairing/ConnectorComponent.h"
#include "pairing/Responses.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Runtime.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace Cli {
namespace {

using Haldor::Companion::CompanionConnectResponse;

// Samples the capture changed on their way from the file to the link: its automatic gain
// lifts the first blocks when the capture starts on a near-silent ring.
void CountChangedByCapture(const std::vector<std::int16_t>& p_sent, const std::vector<std::int16_t>& p_file,
                           LoopbackResult& p_result) {
  if (p_file.empty()) return;
  for (std::size_t i = 0; i < p_sent.size(); ++i) {
    if (p_sent[i] == p_file[i % p_file.size()]) continue;
    ++p_result.changedByCapture;
    p_result.lastChangedByCapture = static_cast<std::int64_t>(i);
  }
}

Engine::RuntimeOptions RuntimeFor(const LoopbackOptions& p_options) {
  Engine::RuntimeOptions options;
  if (p_options.manualClock) options.clock = std::make_unique<Engine::ManualClock>();
  if (!p_options.dataDir.empty()) options.prefs = OpenPreferences(p_options.dataDir);
  return options;
}

// One session: the rig, the phone, the song, the report.
class LoopbackRun {
 public:
  LoopbackRun(const LoopbackOptions& p_options, LoopbackResult& p_result)
      : options_(p_options),
        result_(p_result),
        runtime_(RuntimeFor(p_options)),
        rig_(Demo::RigOptions{p_options.platform, 1, p_options.dataDir, p_options.print},
             [this](const std::function<bool()>& p_done, double p_seconds) { return Until(p_done, p_seconds); }) {}

  bool Run() {
    const std::string wavFile = options_.wavFile.empty() ? Cli::VoiceFile() : options_.wavFile;
    if (options_.microphone.empty()) {
      auto expected = Demo::ExpectedFrameSamples(wavFile);
      if (!Fails(expected.outcome())) return false;
      expected_ = std::move(*expected);
    }
    microphone_ = options_.microphone.empty() ? "file:" + wavFile : options_.microphone;
    // The app starts once the settings point at the service: its pairing client reads the
    // service's address when it is created.
    if (!Fails(rig_.StartService())) return false;
    if (options_.onRuntime) {
      options_.onRuntime();
    } else {
      Engine::GameObject::Create("Scheduler")->AddComponent<BehaviourManager>();
    }
    if (!Reconnect() && !PairAnew()) return false;
    if (!Until([&] { return phone_->stats().micOn > 0; }, 20)) {
      return Fails(Engine::Outcome::Failure("the console never switched the microphone on"));
    }
    result_.linked = phone_->stats().linkUp;
    Sing();
    Report();
    return true;
  }

 private:
  void Say(const std::string& p_line) const {
    if (options_.print) options_.print(p_line);
  }
  // False, with the failure set, when p_outcome failed.
  bool Fails(const Engine::Outcome& p_outcome) {
    if (!p_outcome) result_.failure = p_outcome.reason();
    return p_outcome.ok();
  }

  // Frames of the runtime until the condition holds or p_seconds of app time have passed.
  bool Until(const std::function<bool()>& p_done, double p_seconds) {
    const double end = runtime_.clock().Now() + p_seconds;
    while (runtime_.clock().Now() < end) {
      runtime_.RunFrame();
      // Give the sockets' threads a moment; app time still runs well ahead of the wall clock.
      if (options_.manualClock) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (p_done()) return true;
    }
    return p_done();
  }

  // The phone for the console's port; false when it has no microphone.
  bool MakePhone(int p_port) {
    if (phone_) {
      phone_->ConsolePort(p_port);
      return true;
    }
    phone_ = std::make_unique<PhoneSession>(p_port);
    phone_->print = [this](const std::string& p_line) { Say("  phone: " + p_line); };
    phone_->KeepSentSamples(options_.seconds + 5);
    return phone_->UseMicrophone(microphone_) || Fails(Engine::Outcome::Failure("the phone has no microphone"));
  }

  // The console comes back with its kept registration and the phone reconnects with its stored
  // pairing; false when either is missing or the link does not come up.
  bool Reconnect() {
    if (!rig_.HasKeptRegistration()) return false;
    const Engine::Result<CompanionConnectResponse> stored = CompatibleStoredPairing(PhoneConsole());
    if (!stored) return false;
    if (rig_.StartKeptConsole() && MakePhone(rig_.console().Port())) {
      Say("the phone reconnects with its stored pairing (no PIN)");
      phone_->Connect(*stored, PhoneConsole());
      Until([&] { return phone_->stats().linkUp || phone_->stats().linkDown; }, 60);
      result_.reconnected = phone_->stats().linkUp;
    }
    if (!result_.reconnected && result_.failure.empty()) {
      Say("the stored pairing did not link up: the phone pairs again, and the new pairing replaces it");
      if (phone_) phone_->ForgetLink();
    }
    return result_.reconnected;
  }

  // The console registers anew and shows a PIN; the phone types it, gets the pairing answer and
  // links up through the facade; the pairing is kept once the game has accepted the link, as
  // the PIN screen does.
  bool PairAnew() {
    if (!result_.failure.empty() || !Fails(rig_.StartNewConsole())) return false;
    result_.pin = *rig_.console().Pin();
    if (!MakePhone(rig_.console().Port())) return false;
    const std::optional<CompanionConnectResponse> pairing = AskForPairing();
    if (!pairing) return Fails(Engine::Outcome::Failure("the pairing service gave the phone no pairing for the PIN"));
    Say("paired: the game is at " + Engine::PrintableText(pairing->Result->gameLocalIp) + " (" +
        Engine::PrintableText(pairing->Result->platform) + ")");
    phone_->Connect(*pairing, PhoneConsole());
    Until([&] { return phone_->stats().linkUp || phone_->stats().linkDown; }, 60);
    if (phone_->stats().linkUp && !options_.dataDir.empty()) {
      if (const Engine::Outcome kept = StorePairing(*pairing); !kept) Say("the pairing was not kept: " + kept.reason());
      rig_.KeepRegistration();
    }
    return true;
  }

  std::optional<CompanionConnectResponse> AskForPairing() {
    std::optional<CompanionConnectResponse> pairing;
    bool answered = false;
    ::Connector::Instance()->AppConnector()->SendCode(
        result_.pin,
        [&](Haldor::Companion::CompanionErrors p_error, const std::optional<CompanionConnectResponse>& p_response) {
          answered = true;
          if (p_error == Haldor::Companion::CompanionErrors::NoError && p_response && p_response->success &&
              p_response->Result) {
            pairing = p_response;
          }
        });
    Until([&] { return answered; }, 20);
    return pairing;
  }

  // The song: stream, then the console switches the microphone off and the phone leaves.
  void Sing() {
    Say("streaming for " + std::to_string(static_cast<int>(options_.seconds)) + " s");
    Until([] { return false; }, options_.seconds);
    rig_.EndSong();
    Until([&] { return phone_->stats().micOff > 0; }, 5);
    rig_.WaitForDelivery(phone_->stats().samplesSent, 5);
    phone_->Disconnect();
    Until([] { return false; }, 0.3);
    rig_.StopConsole();
  }

  void Report() {
    result_.framesSent = phone_->stats().framesSent;
    result_.samplesSent = phone_->stats().samplesSent;
    CountChangedByCapture(phone_->SentSamples(), expected_, result_);
    const Demo::PhoneRecording heard = rig_.FirstPhone(phone_->SentSamples());
    result_.framesReceived = heard.frames;
    result_.samplesReceived = heard.samples;
    result_.gapsOrDuplicates = heard.gapsOrDuplicates;
    result_.match = heard.comparison.match;
    result_.firstMismatch = heard.comparison.firstMismatch;
    if (options_.outDir.empty()) return;
    if (const auto files = rig_.WriteReport(options_.outDir)) {
      result_.wav = files->wav;
      result_.report = files->report;
    } else {
      Say("the report could not be written: " + files.reason());
    }
  }

  ::Console PhoneConsole() const { return *ConsoleOfPlatform(ConsoleSim::PlatformName(options_.platform)); }

  const LoopbackOptions& options_;
  LoopbackResult& result_;
  Engine::Runtime runtime_;
  std::string microphone_;
  std::vector<std::int16_t> expected_;
  std::unique_ptr<PhoneSession> phone_;
  // Last: the console stops before the phone and the runtime end.
  Demo::Rig rig_;
};

}  // namespace

LoopbackResult RunLoopback(const LoopbackOptions& p_options) {
  LoopbackResult result;
  LoopbackRun(p_options, result).Run();
  return result;
}

}  // namespace Cli
