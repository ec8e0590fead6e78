// Runs the console-game simulator until a time limit or Ctrl-C, then writes its report.
#include "cli/ConsoleCommand.h"

#include <arpa/inet.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "cli/AppStorage.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Interrupt.h"
#include "cli/Secrets.h"
#include "cli/ServiceFailure.h"
#include "cli/ServiceProbe.h"
#include "pairing/Constants.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace Cli {
namespace {

// Text that does not decode and a key of another length are both refused; 32 bytes are the 256
// bits the link's keys have.
bool IsKey(const std::string& p_base64) {
  const auto key = Crypto::Base64Decode(p_base64);
  return key && key->size() == 32;
}

std::vector<ConsoleSim::PlayerLook> Looks(const std::string& p_labels) {
  std::vector<ConsoleSim::PlayerLook> looks;
  if (p_labels.empty()) return looks;
  std::stringstream list(p_labels);
  std::string label;
  // Seats count from 1 and an empty entry keeps its seat's default look: "Ann,,Bob" names seats 1
  // and 3 and leaves seat 2 as it was. A comma at the very end adds no seat.
  for (int seat = 1; std::getline(list, label, ','); ++seat) {
    ConsoleSim::PlayerLook look = ConsoleSim::LookForSeat({}, seat);
    if (!label.empty()) look.label = label;
    looks.push_back(std::move(look));
  }
  return looks;
}

bool IsAddress(const std::string& p_text) {
  unsigned char bytes[16];
  return ::inet_pton(AF_INET, p_text.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, p_text.c_str(), bytes) == 1;
}

// The option errors, one each; empty when the options are fine.
std::vector<std::string> CheckOptions(const ConsoleOptions& p_options) {
  // Collects the errors instead of stopping at the first, so the user can mend the whole command
  // line at once. The parser has checked single values already; the rules here also cover options
  // that depend on each other and secrets filled in from elsewhere.
  std::vector<std::string> errors;
  const auto add = [&](const std::string& p_line) { errors.push_back(p_line); };
  if (!ConsoleSim::ParsePlatform(p_options.platform)) add("--platform must be XB1, PS4, PS5 or Switch");
  if (p_options.port < 0 || p_options.port > 65535) add("--port must be 0..65535");
  // Written as a negated comparison so that NaN is reported too; "seconds < 0" would let it
  // through.
  if (!(p_options.seconds >= 0)) add("--seconds must be 0 or more");
  if (p_options.maxPhones < 1) add("--max-phones must be 1 or more");
  if (!(p_options.assignAfter >= 0) || !(p_options.micOnAfter >= 0)) {
    add("--assign-after and --mic-on-after must be 0 or more");
  }
  // A negative value means that the microphone stays on, so it is left out. Otherwise the later of
  // the two starts counts: with ASSIGN at 1 s and MIC_ON at 2 s, a MIC_OFF at 1.5 s is refused.
  if (p_options.micOffAfter >= 0 && p_options.micOffAfter < std::max(p_options.assignAfter, p_options.micOnAfter)) {
    add("--mic-off-after must not come before --assign-after and --mic-on-after");
  }
  if (!(p_options.toneHz >= 0)) add("--tone-hz must be 0 (no check) or more");
  if (!p_options.code.empty() && !p_options.service.empty()) add("give either --service or --code, not both");
  // Keys alone have no use here: without a code the console registers with the service.
  if (p_options.code.empty() && (!p_options.encKey.empty() || !p_options.authKey.empty())) {
    add("--enc-key and --auth-key go with --code");
  }
  // The comparison is exact, which works because the --platform option stores its value in this
  // spelling whatever case was typed.
  if (!p_options.code.empty() && p_options.platform == "XB1" &&
      (!IsKey(p_options.encKey) || !IsKey(p_options.authKey))) {
    add("an XB1 link needs --enc-key and --auth-key, each the Base64 of 32 bytes");
  }
  if (p_options.service.starts_with("http://")) add("--service must be an HTTPS service: give host:port");
  if (!p_options.caFile.empty() && !std::filesystem::is_regular_file(p_options.caFile)) {
    add("--ca-file " + p_options.caFile + " is not a file");
  }
  // The title is posted with a registration, so it may be empty when a code replaces that.
  if (p_options.code.empty() && p_options.titleId.empty()) add("--title-id must not be empty");
  if (!p_options.localIp.empty() && p_options.localIp != "auto" && !IsAddress(p_options.localIp)) {
    add("--local-ip: " + p_options.localIp + " is not a numeric IP address (or auto)");
  }
  return errors;
}

void PrintSummary(const ConsoleSim::ConsoleReport& p_report) {
  std::cout << p_report.phones.size() << " phone(s); refused: " << p_report.refusedWrongCode << " wrong code, "
            << p_report.refusedFull << " no free seat\n";
  for (const auto& phone : p_report.phones) {
    std::cout << "  phone " << phone.number << " \"" << Engine::PrintableText(phone.look.label)
              << "\": " << phone.frames << " frames, " << phone.samples << " samples, " << phone.pauses << " PAUSE, "
              << phone.resumes << " RESUME, " << phone.repeatedFrames << " repeated frames";
    // A phone may have saved several calibrations; only the last is shown. The parts from here on
    // appear only when there is something to tell, which keeps the usual line short.
    if (!phone.calibrationSaved.empty()) std::cout << ", CALIBRATION_SAVED " << phone.calibrationSaved.back();
    if (phone.toneChecked) std::cout << ", " << phone.toneDiscontinuities << " tone discontinuities";
    if (phone.implausibleAcks > 0) std::cout << ", " << phone.implausibleAcks << " implausible acks";
    std::cout << "\n";
  }
  std::cout << std::flush;
}

// Fills the code and keys from the keys file or the environment: a code there means code mode,
// unless a service was asked for.
Engine::Outcome FillConsoleSecrets(ConsoleOptions& p_options) {
  std::vector<std::string> sources;
  Engine::Outcome filled;
  // Only the code is asked for at first, and not at all with --service, so that a code left in the
  // environment cannot clash with the service the user named.
  if (p_options.service.empty())
    filled = FillSecrets(p_options.keysFile, {&p_options.code, nullptr, nullptr}, &sources);
  // The keys are looked for only once a code is known, from the command line or the call above;
  // without one, CheckOptions would refuse them.
  if (filled && !p_options.code.empty()) {
    filled = FillSecrets(p_options.keysFile, {nullptr, &p_options.encKey, &p_options.authKey}, &sources);
  }
  if (filled) {
    // Names where the values came from, not the values.
    for (const auto& source : sources) std::cout << "using " << source << std::endl;
  }
  return filled;
}

// The pairing service the options name, for the simulator's registration.
void PointAtTheService(const ConsoleOptions& p_options) {
  std::string service = p_options.service;
  if (service.starts_with("https://")) service.erase(0, 8);
  while (!service.empty() && service.back() == '/') service.pop_back();
  if (!service.empty()) Engine::Settings::SetString(Haldor::Companion::PairingSettings::HOST, service);
  if (!p_options.caFile.empty())
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::CA_FILE, p_options.caFile);
}

ConsoleSim::ConsoleSimOptions SimulatorOptions(const ConsoleOptions& p_options) {
  ConsoleSim::ConsoleSimOptions options;
  // Dereferenced without a test, so CheckOptions must have accepted the platform before this is
  // called.
  options.platform = *ConsoleSim::ParsePlatform(p_options.platform);
  options.port = p_options.port;
  options.code = p_options.code;
  options.encKey = p_options.encKey;
  options.authKey = p_options.authKey;
  options.titleId = p_options.titleId;
  options.pinLifetime = p_options.pinLifetime;
  options.localIp = p_options.localIp;
  options.schedule.assignAfter = p_options.assignAfter;
  options.schedule.micOnAfter = p_options.micOnAfter;
  // A negative option is not copied, which leaves the schedule's own micOffAfter in place.
  if (p_options.micOffAfter >= 0) options.schedule.micOffAfter = p_options.micOffAfter;
  // --no-calibration wins over a --calibration value given with it.
  if (p_options.noCalibration) {
    options.schedule.calibration.reset();
  } else {
    options.schedule.calibration = p_options.calibration;
  }
  options.players = Looks(p_options.labels);
  options.maxPhones = p_options.maxPhones;
  options.toneHz = p_options.toneHz;
  // std::endl flushes each line, so a reader on a pipe sees the steps as they happen.
  options.log = [](const std::string& p_line) { std::cout << Stamp() << p_line << std::endl; };
  return options;
}

// Frames until --seconds pass, a signal comes or the simulator fails; each new PIN shown.
void RunTheConsole(Engine::Runtime& p_runtime, const ConsoleSim::ConsoleSimulator& p_simulator,
                   const ConsoleOptions& p_options) {
  // The guard covers this loop only; it is dropped before RunConsole goes on to its closing steps.
  std::optional<InterruptGuard> interrupt(std::in_place);
  // For a limit of 30 s started at clock time 2, end is 32. With --seconds 0 end is simply now,
  // and the loop's last test ignores it.
  const double end = p_runtime.clock().Now() + p_options.seconds;
  int pinsShown = 0;
  // Until the service has answered, libcurl's own words go to the log only: a failure is
  // explained below.
  bool quiet = p_options.code.empty() && !IsVerbose();
  if (quiet) Engine::Log::SetConsoleLevel(Engine::LogLevel::Exception);
  p_runtime.Run([&] {
    // The normal level comes back on the first frame that finds the registration over, whether it
    // succeeded or failed, so later warnings are seen.
    if (quiet && p_simulator.CurrentState() != ConsoleSim::ConsoleSimulator::State::Registering) {
      SetVerbose(IsVerbose());
      quiet = false;
    }
    // Comparing counts rather than PINs prints each one once: frames that see the same count stay
    // silent, and a renewal raises it from 1 to 2 and prints again.
    if (p_simulator.Pin() && p_simulator.PinsIssued() > pinsShown) {
      // The console's screen: the one place the PIN is shown, for the user to type on the phone
      // (again when a lapsed one is renewed).
      std::cout << Stamp() << "PIN to type on the phone: " << *p_simulator.Pin() << std::endl;
      pinsShown = p_simulator.PinsIssued();
    }
    // Checked after the PIN and before the time limit. The loop does not say why it ended;
    // RunConsole asks for the state again to tell a failure from a normal end.
    if (p_simulator.CurrentState() == ConsoleSim::ConsoleSimulator::State::Failed) return false;
    if (InterruptGuard::Received()) return false;
    return p_options.seconds <= 0 || p_runtime.clock().Now() < end;
  });
  interrupt.reset();
  // Needed when the loop ended while still registering, since the level would otherwise stay
  // lowered for the rest of the command.
  SetVerbose(IsVerbose());
}

// The failed simulator's exit: a registration that got no usable answer (unreachable, TLS,
// time-out) is explained with a hint.
int ExplainFailure(ConsoleSim::ConsoleSimulator& p_simulator, const ConsoleOptions& p_options) {
  p_simulator.Stop();
  const std::string host = Haldor::Companion::Constants::SERVER_ADRESS();
  // Recognised by the opening words of the simulator's text, so the two must be changed together;
  // otherwise only the connection probe below is left to tell.
  const bool unanswered = p_simulator.FailureReason().starts_with("the registration with the pairing service failed");
  // The operators stop early: with a code the service is not probed at all, and a registration
  // already known to be unanswered does not wait for the probe.
  if (p_options.code.empty() && (unanswered || !AcceptsConnections(host, 1500))) {
    const ServiceFailure failure = ExplainServiceFailure(p_simulator.ServiceFailureText(), host);
    return Fail(kFailed, failure.message, failure.hint);
  }
  return Fail(kFailed, p_simulator.FailureReason());
}

}  // namespace

int RunConsole(const ConsoleOptions& p_givenOptions) {
  // A copy, because the secrets found in the file or the environment are written into the options.
  ConsoleOptions p_options = p_givenOptions;
  // Comes before CheckOptions, which has to judge the code and the keys together wherever they
  // came from.
  if (const Engine::Outcome filled = FillConsoleSecrets(p_options); !filled) return Fail(kUsageError, filled.reason());
  if (const auto errors = CheckOptions(p_options); !errors.empty()) {
    for (const auto& error : errors) PrintError(error);
    return kUsageError;
  }
  // Has to come before the simulator starts, as its registration goes to the service set here.
  PointAtTheService(p_options);

  Engine::RuntimeOptions runtimeOptions;  // a real clock: the phones stream in real time
  // If the data folder cannot be made this is a memory store, and the run goes on without keeping
  // anything.
  runtimeOptions.prefs = OpenPreferences(DataDir());
  Engine::Runtime runtime(std::move(runtimeOptions));
  // Milliseconds to seconds: --poll-ms 16 gives 0.016, and 0 adds no polls between frames.
  runtime.TickPeriod(p_options.pollMs / 1000.0);
  ConsoleSim::ConsoleSimulator simulator(SimulatorOptions(p_options));
  if (const Engine::Outcome started = simulator.Start(); !started) return Fail(kFailed, started.reason());
  RunTheConsole(runtime, simulator, p_options);
  // Ctrl-C and the time limit do not count as failures; both go on to the report.
  if (simulator.CurrentState() == ConsoleSim::ConsoleSimulator::State::Failed) {
    return ExplainFailure(simulator, p_options);
  }
  // The end of the song: the phones hear MIC_OFF before the console goes away.
  simulator.SendMicOffToAll();
  // Frames go on for 0.3 s, since the message needs the network to be served before Stop.
  const double drain = runtime.clock().Now() + 0.3;
  runtime.Run([&] { return runtime.clock().Now() < drain; });
  simulator.Stop();
  // Without --out, the last run's recordings stay in the data folder, as the demo's do.
  const std::filesystem::path out =
      p_options.out.empty() ? DataDir() / "console" / "last-run" : std::filesystem::path(p_options.out);
  // A report that cannot be written makes the command fail even after a good run, and the summary
  // is then not printed.
  if (const Engine::Outcome written = simulator.WriteReport(out); !written) return Fail(kFailed, written.reason());
  PrintSummary(simulator.Report());
  std::cout << "report: " << (out / "report.json").string() << std::endl;
  return kSucceeded;
}

// Binds each option to a field of p_options, which must therefore live until the command line has
// been read; the values it holds now become the defaults in the help. The keys are plain text here
// because they may also come from a file or the environment, so their length is left to
// CheckOptions.
void DescribeConsole(CommandLine& p_line, ConsoleOptions& p_options) {
  p_line.Summary("Simulate a console game: admit phones, drive the microphone, record what they send")
      .Whole("--port", p_options.port, 0, 65535, "Port phones connect to; 0 picks a free one")
      .Console("--platform", p_options.platform, "XB1 (sealed link), PS4, PS5 or Switch")
      .Text("--service", p_options.service,
            "host:port of the pairing service to register with (default: the pairing.host setting)")
      .ExistingFile("--ca-file", p_options.caFile, "Certificate authority of the pairing service (PEM)")
      .Text("--title-id", p_options.titleId, "Title posted with the registration")
      .Number("--pin-lifetime", p_options.pinLifetime, 1.0, 86400.0,
              "Seconds the pairing service's PINs last (its --pin-lifetime); an unused one is then renewed")
      .Address("--local-ip", p_options.localIp,
               "Address phones are sent to (default: this machine's on the way to the pairing service; auto: its last "
               "IPv4 address)",
               true)
      .Text("--code", p_options.code, "Connection code (instead of registering with a service)")
      .Text("--enc-key", p_options.encKey, "Base64 of the 256-bit encryption key (XB1, with --code)")
      .Text("--auth-key", p_options.authKey, "Base64 of the 256-bit authentication key (XB1, with --code)")
      .Text("--keys-file", p_options.keysFile,
            "File of COMPANION_CODE=, COMPANION_ENC_KEY=, COMPANION_AUTH_KEY= lines (mode 0600)")
      .Number("--seconds", p_options.seconds, 0.0, 86400.0, "Stop after this long; 0 runs until Ctrl-C")
      .Text("--out", p_options.out,
            "Folder for phone-N.wav and report.json (default: console/last-run in the data folder)")
      .Number("--assign-after", p_options.assignAfter, 0.0, 3600.0, "Seconds after a phone connects to send ASSIGN")
      .Number("--mic-on-after", p_options.micOnAfter, 0.0, 3600.0, "Seconds after a phone connects to send MIC_ON")
      .Number("--mic-off-after", p_options.micOffAfter, -1e9, 1e9,
              "Seconds after a phone connects to send MIC_OFF; negative keeps the microphone on")
      .Number("--calibration", p_options.calibration, "The CALIBRATION_NEW value")
      .Flag("--no-calibration", p_options.noCalibration, "Send no CALIBRATION_NEW")
      .Text("--labels", p_options.labels, "Comma-separated seat labels (default Player 1, Player 2, ...)")
      .Whole("--max-phones", p_options.maxPhones, 1, 64, "Phones connected at once")
      .Number("--tone-hz", p_options.toneHz, 0.0, 24000.0, "Check the stream against a test tone of this frequency")
      .Whole("--poll-ms", p_options.pollMs, 0, 16,
             "Also poll the network this often between frames (0: once per frame, as a game does)");
}

}  // namespace Cli
