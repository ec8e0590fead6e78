/*
 * Plays one phone of the many-phone demo: it takes the app through its screens, sings while the
 * console has the microphone on, and writes down what the capture handed over. Settings are put in
 * place before the devices are installed and the app starts, and a given pairing is stored before
 * the screens are walked. The printed lines are also signals to the parent process, which reads
 * them to follow the phone. The two files written at the end are read back by the parent through
 * the reader kept here beside the writer, so their formats must change together.
 */
#include "cli/DemoPhoneCommand.h"

#include <fstream>
#include <iostream>

#include "app/ScenesController.h"
#include "cli/AppSession.h"
#include "cli/AppStorage.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/PhoneSession.h"
#include "cli/ScreenFlow.h"
#include "cli/Secrets.h"
#include "cli/StoredPairing.h"
#include "cli/VoiceFile.h"
#include "demo/CaptureTap.h"
#include "link/NetworkController.h"
#include "pairing/Base64.h"
#include "pairing/Responses.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace Cli {
namespace {

using Haldor::Network::Client::NetworkController;

bool WriteCapture(const std::filesystem::path& p_folder, const Demo::CaptureTap& p_tap) {
  // An error here is not lost: without the folder the streams below fail to open, and the result
  // is false.
  std::error_code ignored;
  std::filesystem::create_directories(p_folder, ignored);
  std::ofstream samples(p_folder / kCapturedFile, std::ios::binary);
  for (const std::int16_t sample : p_tap.Sent()) {
    // Low byte first whatever the machine's own order: 0x1234 is written as 34 12, and -2 (0xFFFE)
    // as FE FF.
    const char bytes[2] = {static_cast<char>(sample & 0xFF), static_cast<char>((sample >> 8) & 0xFF)};
    samples.write(bytes, 2);
  }
  std::ofstream timeline(p_folder / kTimelineFile);
  // Seventeen significant digits bring a double back exactly. The default six would turn
  // 12345.678901 into 12345.7, far too coarse for latencies in milliseconds.
  timeline.precision(17);
  for (const auto& [available, seconds] : p_tap.Timeline()) timeline << available << ' ' << seconds << '\n';
  return static_cast<bool>(samples) && static_cast<bool>(timeline);
}

// The pairing of --keys-file stored before the screens open, as a phone that paired before
// keeps it; a failure when the file cannot be used.
Engine::Outcome KeepDemoPairing(const DemoPhoneOptions& p_options) {
  Haldor::Companion::CompanionConnectResult pairing;
  if (Engine::Outcome filled = FillSecrets(p_options.keysFile, {&pairing.code, &pairing.encKey, &pairing.authKey});
      !filled) {
    return filled;
  }
  // The console runs on the same machine as the phone.
  pairing.gameLocalIp = "127.0.0.1";
  pairing.platform = p_options.platform;
  Haldor::Companion::CompanionConnectResponse response;
  response.success = true;
  // As the pairing service answers: the result's JSON as Base64 text, decoded.
  response.result = Haldor::Companion::Base64::Base64Utf8Convert(pairing.ToJson().Dump());
  // The response carries the pairing twice, under names that differ only in case: result is the
  // text, Result the parsed object. Both are filled from the same pairing so that they agree.
  response.Result = pairing;
  if (const Engine::Outcome kept = StorePairing(response); !kept) {
    // Only a warning: the run goes on to the screens, and the caller sees success.
    Engine::Log::Warning("the pairing was not kept: " + kept.reason());
  }
  return {};
}

}  // namespace

bool ReadCapture(const std::filesystem::path& p_folder, std::vector<std::int16_t>& p_samples,
                 std::vector<std::pair<std::int64_t, double>>& p_timeline) {
  std::ifstream samples(p_folder / kCapturedFile, std::ios::binary);
  std::ifstream timeline(p_folder / kTimelineFile);
  // Both files must open before either output is cleared, so a false result leaves the caller's
  // vectors as they were.
  if (!samples || !timeline) return false;
  p_samples.clear();
  // The read succeeds only with both bytes, so an odd byte at the end is dropped.
  for (char bytes[2]; samples.read(bytes, 2);) {
    // The unsigned casts prevent sign extension: bytes 80 00 give 128, while a signed low byte
    // would fill the upper bits and give -128.
    p_samples.push_back(
        static_cast<std::int16_t>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8)));
  }
  p_timeline.clear();
  std::int64_t available = 0;
  double seconds = 0;
  while (timeline >> available >> seconds) p_timeline.emplace_back(available, seconds);
  // True says that the files opened, not that they held anything; empty files give empty vectors.
  return true;
}

int RunDemoPhone(const DemoPhoneOptions& p_options) {
  const auto platform = ConsoleSim::ParsePlatform(p_options.platform);
  const auto console = ConsoleOfPlatform(p_options.platform);
  if (!platform || !console) return Fail(kUsageError, "--platform must be XB1, PS4, PS5 or Switch");
  // These must be set before InstallFromSettings, which builds the devices from them.
  Engine::Settings::SetString("pairing.host", p_options.service);
  Engine::Settings::SetString("pairing.ca_file", p_options.caFile);
  Engine::Settings::SetInt("link.port", p_options.port);
  Engine::Settings::SetString("audio.microphone", "file:" + Cli::VoiceFile());
  Engine::Settings::SetString("audio.output", "silent");
  Devices::InstallFromSettings();

  ScreensDemoOptions options;
  options.platform = *platform;
  // The parent follows these lines while the phone runs, so each one is flushed with endl; piped
  // output would otherwise sit in the buffer.
  options.print = [](const std::string& p_line) { std::cout << Stamp() << p_line << std::endl; };
  ScreensDemoResult result;
  AppOptions appOptions;
  appOptions.dataDir = DataDir();
  appOptions.language = Engine::SystemLanguage::English;
  appOptions.loopbackIsTheLan = true;
  appOptions.manualClock = p_options.fast;
  AppSession app(appOptions);
  if (const Engine::Outcome started = app.Start(); !started) return Fail(kFailed, started.reason());
  app.Frame();
  Demo::CaptureTap tap(p_options.seconds);
  if (!tap.attached()) return Fail(kFailed, "the app has no microphone capture");
  ScreenFlow flow(options, result, app);
  flow.Tap(&tap);
  // Declared before the subscriptions whose handlers refer to them, so the counters outlive the
  // handlers. Subscribing before the screens are walked keeps an early message from being missed.
  int micOn = 0, micOff = 0;
  Engine::Subscription<> onMicOn(NetworkController::OnMicrophoneOnReceived, [&micOn] { ++micOn; });
  Engine::Subscription<> onMicOff(NetworkController::OnMicrophoneOffReceived, [&micOff] { ++micOff; });

  // The demo's pairing, as a phone that paired before keeps it.
  if (!p_options.keysFile.empty()) {
    if (const Engine::Outcome seeded = KeepDemoPairing(p_options); !seeded) return Fail(kFailed, seeded.reason());
  }
  const std::string scene = ThroughTheScreens(flow, app, *platform, result, [&]() -> std::optional<std::string> {
    // No PIN is normal for a phone that was given a stored pairing.
    if (p_options.pin.empty()) return std::nullopt;
    return p_options.pin;
  });
  if (scene.empty()) return Fail(kFailed, result.failure);
  if (!flow.Until([&] { return micOn > 0; }, kMicOnSeconds))
    return Fail(kFailed, "the console never switched the microphone on");
  // Pump in the parent searches for these exact words to learn that the phone sings; changing them
  // here alone would leave the parent waiting until its time runs out.
  flow.Say("MIC_ON: singing");
  // The in-game screen follows the link: when it drops mid-song the app leaves the screen.
  const auto leftTheSong = [&] { return app.ActiveScene() != ScenesController::InGameScene; };
  // The margin also has to take in the wait for the other phones, because the parent starts
  // counting the song only when all of them sing.
  if (!flow.Until([&] { return micOff > 0 || leftTheSong(); }, p_options.seconds + kLinkSeconds)) {
    return Fail(kFailed, "the console never switched the microphone off");
  }
  // MIC_OFF counts first: if it came and the app has left the screen as well, the song still ended
  // properly.
  if (micOff == 0) {
    flow.Say("screen: " + app.ActiveScene());
    return Fail(kFailed, "the link went down mid-song: the app went back to " + app.ActiveScene());
  }
  // The tap is collected after this short wait, so that samples handed over around MIC_OFF are
  // still included.
  flow.Settle(0.2);
  tap.Collect();
  flow.Say("MIC_OFF: " + std::to_string(tap.Sent().size()) + " samples handed to the link");
  app.Disconnect();
  // The parent reads the capture only when the exit status is 0, so a failed write must not end in
  // success.
  if (!WriteCapture(p_options.out, tap)) return Fail(kFailed, "cannot write the capture to " + p_options.out);
  return kSucceeded;
}

// RunManyPhonesDemo builds this command line itself, so an option made required here must be added
// there too, or every phone stops at once with a usage error. The port starts at 1 because the
// parent passes the port the console really got, not the 0 that asks for a free one.
void DescribeDemoPhone(CommandLine& p_line, DemoPhoneOptions& p_options) {
  p_line.Summary("One phone of `companion demo --phones N` (the demo starts it)")
      .Text("--service", p_options.service, "host:port of the demo's pairing service")
      .Required()
      .ExistingFile("--ca-file", p_options.caFile, "Its certificate authority")
      .Required()
      .Whole("--port", p_options.port, 1, 65535, "The console's LAN port")
      .Required()
      .Console("--platform", p_options.platform, "The console: XB1, PS4, PS5 or Switch")
      .Text("--pin", p_options.pin, "The PIN to type on the keypad")
      .ExistingFile("--keys-file", p_options.keysFile, "A pairing to keep before the screens open (0600)")
      .Text("--out", p_options.out, "Where the capture goes")
      .Required()
      .Number("--seconds", p_options.seconds, 0.5, 3600.0, "About how long the song lasts")
      .Flag("--fast", p_options.fast, "Run app time ahead of the wall clock")
      .Whole("--number", p_options.number, 1, 64, "Which of the demo's phones (its log: demo-phone-N.log)");
}

}  // namespace Cli
