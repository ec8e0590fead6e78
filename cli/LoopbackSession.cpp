#include "cli/LoopbackSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/BehaviourManager.h"
#include "cli/AppStorage.h"
#include "cli/DemoConsoleStore.h"
#include "cli/PhoneSession.h"
#include "cli/StoredPairing.h"
#include "cli/VoiceFile.h"
#include "pairing/ConnectorComponent.h"
#include "pairing/Responses.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"

namespace Cli {
namespace {

// Frames of the runtime until the condition holds or p_seconds of app time have passed.
class Pump {
 public:
  explicit Pump(Engine::Runtime& p_runtime, bool p_manual) : runtime_(p_runtime), manual_(p_manual) {}
  bool Until(const std::function<bool()>& p_done, double p_seconds) {
    const double end = runtime_.clock().Now() + p_seconds;
    while (runtime_.clock().Now() < end) {
      Frame();
      if (p_done()) return true;
    }
    return p_done();
  }
  void For(double p_seconds) {
    Until([] { return false; }, p_seconds);
  }

 private:
  void Frame() {
    runtime_.RunFrame();
    // Give the sockets' threads a moment; app time still runs well ahead of the wall clock.
    if (manual_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Engine::Runtime& runtime_;
  bool manual_;
};

// The console must have recorded exactly what the phone handed to its link.
void Compare(const std::vector<std::int16_t>& p_received, const std::vector<std::int16_t>& p_sent,
             LoopbackResult& p_result) {
  const RecordingComparison comparison = CompareRecording(p_received, p_sent);
  p_result.match = comparison.match;
  if (!p_result.match) p_result.firstMismatch = comparison.firstMismatch;
}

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

// Samples the console has recorded from its first phone so far.
std::int64_t Heard(const ConsoleSim::ConsoleSimulator& p_console) {
  const ConsoleSim::ConsoleReport report = p_console.Report();
  return report.phones.empty() ? 0 : report.phones.front().samples;
}

}  // namespace

RecordingComparison CompareRecording(const std::vector<std::int16_t>& p_received,
                                     const std::vector<std::int16_t>& p_sent) {
  const std::size_t common = std::min(p_received.size(), p_sent.size());
  const auto difference =
      std::mismatch(p_received.begin(), p_received.begin() + static_cast<std::ptrdiff_t>(common), p_sent.begin());
  const auto first = static_cast<std::size_t>(difference.first - p_received.begin());
  RecordingComparison comparison;
  comparison.match = !p_sent.empty() && p_received.size() == p_sent.size() && first == common;
  if (!comparison.match) comparison.firstMismatch = static_cast<std::int64_t>(first);
  return comparison;
}

bool ExpectedFrameSamples(const std::filesystem::path& p_wav, std::vector<std::int16_t>& p_out) {
  Devices::MonoSound sound;
  if (!Devices::ReadMono(p_wav, sound)) return false;
  p_out.clear();
  p_out.reserve(sound.samples.size());
  for (float s : sound.samples) {
    p_out.push_back(static_cast<std::int16_t>(static_cast<std::int32_t>(std::floor(s * 32767.0f))));
  }
  return true;
}

LoopbackResult RunLoopback(const LoopbackOptions& p_options) {
  LoopbackResult result;
  auto say = [&](const std::string& p_line) {
    if (p_options.print) p_options.print(p_line);
  };
  const std::string wavFile = p_options.wavFile.empty() ? Cli::VoiceFile() : p_options.wavFile;
  std::vector<std::int16_t> expected;
  if (p_options.microphone.empty() && !ExpectedFrameSamples(wavFile, expected)) {
    result.failure = "cannot read the microphone's file " + wavFile;
    return result;
  }

  Engine::RuntimeOptions runtimeOptions;
  if (p_options.manualClock) runtimeOptions.clock = std::make_unique<Engine::ManualClock>();
  if (!p_options.dataDir.empty()) runtimeOptions.prefs = OpenPreferences(p_options.dataDir);
  Engine::Runtime runtime(std::move(runtimeOptions));
  Pump pump(runtime, p_options.manualClock);
  // 1. The pairing service, and the settings that point the app at it.
  PairingService::Service service;
  if (std::string error; !service.Start(&error)) {
    result.failure = "the pairing service did not start: " + error;
    return result;
  }
  Engine::Settings::SetString("pairing.host", service.Address());
  Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
  say("pairing service on https://" + service.Address());
  // The app starts once the settings point at the service: its pairing client reads the
  // service's address when it is created.
  if (p_options.onRuntime) {
    p_options.onRuntime();
  } else {
    Engine::GameObject::Create("Scheduler")->AddComponent<BehaviourManager>();
  }

  // 2. The console comes back with its kept registration and the phone reconnects with its
  // stored pairing; when either is missing or the link does not come up, the console registers
  // anew, shows a PIN, and the phone pairs with it.
  ConsoleSim::ConsoleSimOptions simOptions;
  simOptions.platform = p_options.platform;
  simOptions.port = 0;
  simOptions.log = [&](const std::string& p_line) { say("  console: " + p_line); };
  const ::Console phoneConsole = *ConsoleOfPlatform(ConsoleSim::PlatformName(p_options.platform));
  std::unique_ptr<ConsoleSim::ConsoleSimulator> console;
  std::unique_ptr<PhoneSession> phone;
  const auto makePhone = [&](int p_port) {
    if (!phone) {
      phone = std::make_unique<PhoneSession>(p_port);
      phone->print = [&](const std::string& p_line) { say("  phone: " + p_line); };
      phone->KeepSentSamples(p_options.seconds + 5);
      return phone->UseMicrophone(p_options.microphone.empty() ? "file:" + wavFile : p_options.microphone);
    }
    phone->ConsolePort(p_port);
    return true;
  };
  std::unique_ptr<DemoConsoleStore> registrations;
  if (!p_options.dataDir.empty()) registrations = std::make_unique<DemoConsoleStore>(p_options.dataDir);
  if (auto kept = registrations ? registrations->Load() : std::nullopt;
      kept && kept->platform == ConsoleSim::PlatformName(p_options.platform)) {
    if (auto stored = CompatibleStoredPairing(phoneConsole, nullptr)) {
      ConsoleSim::ConsoleSimOptions keptOptions = simOptions;
      keptOptions.port = kept->port;
      keptOptions.code = kept->code;
      keptOptions.encKey = kept->encKey;
      keptOptions.authKey = kept->authKey;
      console = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(keptOptions));
      if (std::string error; console->Start(&error)) {
        say("the console is back on port " + std::to_string(console->Port()) + " with its kept registration");
        if (!makePhone(console->Port())) {
          result.failure = "the phone has no microphone";
          return result;
        }
        say("the phone reconnects with its stored pairing (no PIN)");
        phone->Connect(*stored, phoneConsole);
        pump.Until([&] { return phone->stats().linkUp || phone->stats().linkDown; }, 60);
        result.reconnected = phone->stats().linkUp;
      } else {
        say("the kept console could not start again (" + error + ")");
      }
      if (!result.reconnected) {
        say("the stored pairing did not link up: the phone pairs again, and the new pairing replaces it");
        if (phone) phone->ForgetLink();
        console.reset();
      }
    }
  }
  if (!result.reconnected) {
    if (registrations) registrations->Forget();
    if (!console) console = std::make_unique<ConsoleSim::ConsoleSimulator>(simOptions);
    if (std::string error; !console->Start(&error)) {
      result.failure = "the console simulator did not start: " + error;
      return result;
    }
    if (!pump.Until([&] { return console->Pin().has_value() || !console->FailureReason().empty(); }, 20) ||
        !console->Pin()) {
      result.failure = "the console got no PIN: " + console->FailureReason();
      return result;
    }
    result.pin = *console->Pin();
    say("the console shows PIN " + result.pin + " and listens on port " + std::to_string(console->Port()));

    // 3. The phone types the PIN, gets the pairing answer and links up through the facade.
    if (!makePhone(console->Port())) {
      result.failure = "the phone has no microphone";
      return result;
    }
    std::optional<Haldor::Companion::CompanionConnectResponse> pairing;
    bool answered = false;
    ::Connector::Instance()->AppConnector()->SendCode(
        result.pin, [&](Haldor::Companion::CompanionErrors p_error,
                        const std::optional<Haldor::Companion::CompanionConnectResponse>& p_response) {
          answered = true;
          if (p_error == Haldor::Companion::CompanionErrors::NoError && p_response && p_response->success &&
              p_response->Result) {
            pairing = p_response;
          }
        });
    if (!pump.Until([&] { return answered; }, 20) || !pairing) {
      result.failure = "the pairing service gave the phone no pairing for the PIN";
      return result;
    }
    say("paired: the game is at " + Engine::PrintableText(pairing->Result->gameLocalIp) + " (" +
        Engine::PrintableText(pairing->Result->platform) + ")");
    phone->Connect(*pairing, phoneConsole);
    // Kept once the game has accepted the link, as the PIN screen does.
    pump.Until([&] { return phone->stats().linkUp || phone->stats().linkDown; }, 60);
    if (phone->stats().linkUp && registrations) {
      if (const std::string problem = StorePairing(*pairing); !problem.empty()) {
        say("the pairing was not kept: " + problem);
      }
      if (const auto admitted = console->Admitted()) {
        registrations->Save({std::string(ConsoleSim::PlatformName(p_options.platform)), console->Port(), admitted->code,
                             admitted->encKey, admitted->authKey});
      }
    }
  }
  if (!pump.Until([&] { return phone->stats().micOn > 0; }, 20)) {
    result.failure = "the console never switched the microphone on";
    return result;
  }
  result.linked = phone->stats().linkUp;

  // 4. The song: stream, then the console switches the microphone off and the phone leaves.
  say("streaming for " + std::to_string(static_cast<int>(p_options.seconds)) + " s");
  pump.For(p_options.seconds);
  console->SendMicOffToAll();
  pump.Until([&] { return phone->stats().micOff > 0; }, 5);
  // The reliable channel delivers everything the phone sent before MIC_OFF; wait for it rather
  // than for a fixed time, which a busy machine may not honour.
  pump.Until([&] { return Heard(*console) >= phone->stats().samplesSent; }, 5);
  phone->Disconnect();
  pump.For(0.3);
  console->Stop();

  result.framesSent = phone->stats().framesSent;
  result.samplesSent = phone->stats().samplesSent;
  CountChangedByCapture(phone->SentSamples(), expected, result);
  const ConsoleSim::ConsoleReport report = console->Report();
  if (!report.phones.empty()) {
    const auto& heard = report.phones.front();
    result.framesReceived = heard.frames;
    result.samplesReceived = heard.samples;
    result.gapsOrDuplicates = heard.repeatedFrames + heard.malformedFrames + heard.framesBeforeMicOn;
    if (const auto* samples = console->Samples(heard.number)) Compare(*samples, phone->SentSamples(), result);
  }
  if (!p_options.outDir.empty()) {
    if (std::string error; console->WriteReport(p_options.outDir, &error)) {
      result.wav = p_options.outDir / ConsoleSim::WavName(1);
      result.report = p_options.outDir / "report.json";
    } else {
      say("the report could not be written: " + error);
    }
  }
  return result;
}

}  // namespace Cli
