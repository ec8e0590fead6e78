/*
 * Runs one phone session from the terminal: it checks the options, gets a pairing from a PIN or
 * from the store, brings the link up and streams until the end. The waits for the service's answer
 * and for the link both go through RunUntil, which runs the engine's frames until a condition, a
 * deadline or a signal ends them. A pairing made with a PIN is stored only after the link has come
 * up, so one the console refuses never replaces a stored one. Failures are printed where they are
 * found and end up as the exit code of RunPhone.
 */
#include "cli/PhoneCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

#include "app/ConsoleSelection.h"
#include "cli/AppStorage.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Interrupt.h"
#include "cli/LowLatency.h"
#include "cli/PhoneSession.h"
#include "cli/ServiceFailure.h"
#include "cli/StoredPairing.h"
#include "cli/StreamLoop.h"
#include "pairing/CompanionErrors.h"
#include "pairing/ConnectorComponent.h"
#include "pairing/Constants.h"
#include "pairing/Responses.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "screens/ConsoleSelectionController.h"

namespace Cli {
namespace {

using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionErrors;

// Deadlines in seconds on the runtime's clock. They follow one another, so a run with a PIN can
// wait about 60 seconds before it streams or gives up.
constexpr double kPairingSeconds = 30;
constexpr double kLinkSeconds = 30;

// The Cli:: reaches the function that takes an exit code; inside this unnamed namespace the plain
// name would find this one-argument version first.
int Fail(const std::string& p_line) { return Cli::Fail(kFailed, p_line); }

int Usage(const std::string& p_line) { return Cli::Fail(kUsageError, p_line); }

// The console of a name in any case ("xb1", "Switch"); only the four LAN consoles.
std::optional<::Console> PickConsole(std::string p_name) {
  for (const char* name : {"XB1", "PS4", "PS5", "Switch"}) {
    std::string candidate = name;
    // With both ends given, std::equal compares the lengths too, so "PS" matches nothing while
    // "ps4" matches "PS4". The casts matter because tolower is undefined for a negative char.
    if (std::equal(candidate.begin(), candidate.end(), p_name.begin(), p_name.end(), [](char p_a, char p_b) {
          return std::tolower(static_cast<unsigned char>(p_a)) == std::tolower(static_cast<unsigned char>(p_b));
        })) {
      // Passes on the list's own spelling, not the user's.
      return ConsoleSelection::FromName(name);
    }
  }
  return std::nullopt;
}

// The PIN stays text, so "0042" keeps its leading zeros. Comparing with '0' and '9' leaves the
// locale out of it.
bool IsPin(const std::string& p_pin) {
  return p_pin.size() == 4 &&
         std::all_of(p_pin.begin(), p_pin.end(), [](char p_c) { return p_c >= '0' && p_c <= '9'; });
}

// Frames until p_done or p_seconds or a signal; false on time-out or signal.
bool RunUntil(Engine::Runtime& p_runtime, const std::function<bool()>& p_done, double p_seconds) {
  const double end = p_runtime.clock().Now() + p_seconds;
  // Run takes the condition for going on, so the three reasons to stop appear negated.
  p_runtime.Run([&] { return !p_done() && !InterruptGuard::Received() && p_runtime.clock().Now() < end; });
  // Asks the condition again instead of reporting why the loop ended: if it came true in the same
  // frame as the deadline or a signal, that still counts as success.
  return p_done();
}

// Why the pairing did not give a pairing: {message, hint}.
ServiceFailure PairingFailure(CompanionErrors p_error, const std::optional<CompanionConnectResponse>& p_response) {
  const std::string host = Haldor::Companion::Constants::SERVER_ADRESS();
  // The order of the cases matters: a request that failed may have no response to look at, so the
  // error comes first. The connector may be absent, and then the explanation starts from an empty
  // text.
  if (p_error != CompanionErrors::NoError) {
    const auto* pairing = ::Connector::Instance() ? ::Connector::Instance()->AppConnector() : nullptr;
    return ExplainServiceFailure(pairing ? pairing->LastFailure() : std::string(), host);
  }
  if (!p_response || !p_response->success) return {"the pairing service refused the PIN (mistyped, or it expired)", {}};
  // Reached when the service reported success but sent no Result.
  return {"the pairing service's answer carries no pairing", {}};
}

// The pairing service the options name, for the pairing client.
void PointAtTheService(const PhoneOptions& p_options) {
  if (!p_options.service.empty()) {
    std::string service = p_options.service;
    if (service.starts_with("https://")) service.erase(0, 8);
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::HOST, service);
  }
  if (!p_options.caFile.empty())
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::CA_FILE, p_options.caFile);
}

// The pairing for the PIN; nothing, with the error printed, when the service gave none or one
// for the other family.
std::optional<CompanionConnectResponse> PairWithPin(Engine::Runtime& p_runtime, ConsoleLines& p_lines,
                                                    const PhoneOptions& p_options, const std::string& p_console) {
  p_lines.Step("pairing with the PIN through https://" + Haldor::Companion::Constants::SERVER_ADRESS());
  // libcurl's own words go to the log; the terminal gets the explanation below.
  if (!p_options.verbose) Engine::Log::SetConsoleLevel(Engine::LogLevel::Exception);
  // The callback fills these three by reference while RunUntil watches answered. That flag is
  // separate because an answer may bring an error and no response.
  bool answered = false;
  CompanionErrors error = CompanionErrors::NoError;
  std::optional<CompanionConnectResponse> answer;
  ::Connector::Instance()->AppConnector()->SendCode(
      p_options.pin, [&](CompanionErrors p_error, const std::optional<CompanionConnectResponse>& p_response) {
        answered = true;
        error = p_error;
        answer = p_response;
      });
  const bool gotAnswer = RunUntil(
      p_runtime, [&] { return answered; }, kPairingSeconds);
  // Called before the first early return, so every outcome below passes through it.
  SetVerbose(p_options.verbose);
  if (!gotAnswer) {
    // Received() serves both as the test for a signal and as its name in the message.
    InterruptGuard::Received() ? Fail(std::string("pairing stopped by ") + InterruptGuard::Received())
                               : Fail("the pairing service gave no answer");
    return std::nullopt;
  }
  // All four conditions are needed: the code below, and later the connection, reads
  // answer->Result.
  if (error != CompanionErrors::NoError || !answer || !answer->success || !answer->Result) {
    const ServiceFailure failure = PairingFailure(error, answer);
    Cli::Fail(kFailed, failure.message, failure.hint);
    return std::nullopt;
  }
  // The PIN screen's check: the pairing must be for the picked console's family.
  if (!ConsoleSelectionController::ArePlatformCompatible(p_console, answer->Result->platform)) {
    // The platform is text from the service, so it goes through PrintableText before it reaches
    // the terminal. An empty one is named as XB1.
    const std::string platform =
        answer->Result->platform.empty() ? std::string("XB1") : Engine::PrintableText(answer->Result->platform);
    Fail("the PIN belongs to " + WithArticle(platform) + " console, not " + WithArticle(p_console) +
         ": pick that console with --console");
    return std::nullopt;
  }
  p_lines.Step("paired: the game is at " + Engine::PrintableText(answer->Result->gameLocalIp) + " (" +
               Engine::PrintableText(answer->Result->platform) + ")");
  return answer;
}

// Frames until the link is up; else the error printed and false.
bool LinkUp(Engine::Runtime& p_runtime, PhoneSession& p_phone, bool p_pairingWithPin) {
  // Waits for either flag, so a refused link ends the wait at once instead of using up the whole
  // deadline.
  RunUntil(
      p_runtime, [&] { return p_phone.stats().linkUp || p_phone.stats().linkDown; }, kLinkSeconds);
  // If both flags are set the link did come up, and its loss is left to the stream that follows.
  if (p_phone.stats().linkUp) return true;
  // Read before Disconnect, since a disconnect event would overwrite linkDownReason.
  const std::string reason = p_phone.stats().linkDown     ? "link down: " + p_phone.stats().linkDownReason
                             : InterruptGuard::Received() ? std::string("stopped by ") + InterruptGuard::Received()
                                                          : std::string("the link did not come up");
  p_phone.Disconnect();
  if (p_pairingWithPin) {
    Fail("the console did not accept the link (" + reason + ")");
    return false;
  }
  // A console that is off or elsewhere says nothing about the pairing: it stays, and a new
  // PIN pairing of its family replaces it.
  Fail("the stored pairing did not connect (" + reason +
       "); it is kept: is the game running? To pair anew, give --pin with the PIN the console shows");
  return false;
}

// The pairing kept for the next run; the failure when it could not be.
Engine::Outcome KeepPairing(ConsoleLines& p_lines, const CompanionConnectResponse& p_pairing) {
  // A failure here does not stop the session. The outcome goes back to RunPhone, which turns it
  // into the exit code after the stream.
  Engine::Outcome kept = StorePairing(p_pairing);
  if (kept) {
    p_lines.Step("the pairing is stored: next time, run without --pin");
  } else {
    p_lines.Step("the pairing was not kept (" + kept.reason() + "); this run still uses it");
  }
  return kept;
}

}  // namespace

// Options that need no engine are checked first, so a bad one returns before any setting is
// written or a runtime is built.
int RunPhone(const PhoneOptions& p_options) {
  const std::optional<::Console> console = PickConsole(p_options.console);
  if (!console) return Usage("--console must be XB1, PS4, PS5 or Switch");
  if (!p_options.pin.empty() && !IsPin(p_options.pin)) return Usage("--pin must be the four digits the console shows");
  if (p_options.port < 1 || p_options.port > 65535) return Usage("--port must be 1 to 65535");
  PointAtTheService(p_options);
  UseLowLatency(p_options.lowLatency);

  if (!p_options.verbose) Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
  Engine::RuntimeOptions runtimeOptions;
  runtimeOptions.prefs = OpenPreferences(DataDir());
  Engine::Runtime runtime(std::move(runtimeOptions));
  Engine::Application::targetFrameRate(60);
  ConsoleLines lines(::isatty(STDOUT_FILENO) == 1);
  // Declaration order matters: the phone's objects live in the runtime and print holds lines by
  // reference, so both must outlive phone. Locals are destroyed in reverse order.
  PhoneSession phone(p_options.port);
  phone.print = [&](const std::string& p_line) { lines.Step(p_line); };
  // This option is checked late because the choice is applied to the phone's own capture
  // component; it still gives the exit code of a bad option.
  if (!phone.UseMicrophone(p_options.mic)) return Usage(std::string("--mic must be ") + Devices::kMicrophoneWords);
  // In place before the first RunUntil, which polls for the signal.
  InterruptGuard interrupt;
  const std::string consoleName(ConsoleSelection::Name(*console));

  std::optional<CompanionConnectResponse> pairing;
  const bool pairingWithPin = !p_options.pin.empty();
  if (pairingWithPin) {
    pairing = PairWithPin(runtime, lines, p_options, consoleName);
    if (!pairing) return kFailed;
  } else {
    const Engine::Result<CompanionConnectResponse> stored = CompatibleStoredPairing(*console);
    // Having no stored pairing is a failure, not a usage error: the options themselves were valid.
    if (!stored) {
      return Fail(stored.reason() + " for " + WithArticle(consoleName) +
                  " console: pair with --pin, the PIN the console shows");
    }
    pairing = *stored;
    lines.Step("reconnecting with the stored pairing");
  }

  phone.Connect(*pairing, *console);
  if (!LinkUp(runtime, phone, pairingWithPin)) return kFailed;
  // A stored pairing needs no storing again, so a default Outcome stands in and passes the check
  // of kept below.
  const Engine::Outcome kept = pairingWithPin ? KeepPairing(lines, *pairing) : Engine::Outcome();

  const StreamEnd end = StreamUntilDone(runtime, phone, lines, p_options.seconds, pairingWithPin);
  PrintSummary(lines, phone, end);
  // A lost link is reported ahead of a pairing that was not kept. If both happened, KeepPairing
  // has already printed its own line.
  if (end.linkLost) return Fail("the link with the console was lost: " + end.why);
  if (!kept) {
    return Cli::Fail(kFailed, "the pairing was not kept: " + kept.reason(),
                     "the data folder (--data, else the storage.data_dir setting) must be writable");
  }
  return 0;
}

// RunPhone repeats the port's range check, as it takes a plain struct that need not come from a
// command line. The PIN is declared as free text here; its four digits are checked there.
void DescribePhone(CommandLine& p_line, PhoneOptions& p_options) {
  p_line.Summary("The phone: pair by PIN through the pairing service (or reconnect with the stored pairing) and stream")
      .Console("--console", p_options.console, "The console the game runs on: XB1, PS4, PS5 or Switch")
      .Required()
      .Text("--pin", p_options.pin, "The PIN the console shows; without it: the stored pairing")
      .Whole("--port", p_options.port, 1, 65535, "The console's LAN port")
      .Microphone("--mic", p_options.mic, "default (or sdl), tone, file:PATH (a WAV file, looping) or none")
      .Number("--seconds", p_options.seconds, 0.0, 86400.0,
              "Stop after this long; 0 runs until the console ends the link")
      .Flag("--low-latency", p_options.lowLatency, kLowLatencyHelp)
      .Text("--service", p_options.service, "host:port of the pairing service (default: the pairing.host setting)")
      .ExistingFile("--ca-file", p_options.caFile, "Certificate authority of the pairing service (PEM)");
}

}  // namespace Cli
