/*
 * Runs one simulated console against a local pairing service and carries its registration from one
 * demo to the next. StartService comes first, because a new console needs the service to get its
 * PIN. StartKeptConsole is the short way back; when it returns false, StartNewConsole registers
 * from scratch, and KeepRegistration stores the result once a phone is admitted. The waits run
 * through the caller's pump, so the app's frames go on meanwhile.
 */
#include "demo/DemoRig.h"

#include "demo/ConsoleStore.h"
#include "platform/engine/Settings.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"

namespace Demo {
namespace {

// Wall-clock limit of the console's registration: the pairing service answers in real time.
constexpr double kPinSeconds = 20;

}  // namespace

Rig::Rig(RigOptions p_options, Pump p_pump)
    : options_(std::move(p_options)), pump_(std::move(p_pump)), service_(std::make_unique<PairingService::Service>()) {
  // Reads options_, not p_options, which has been moved from by now. Without a folder
  // registrations_ stays null, and the methods that use it check for that.
  if (!options_.dataDir.empty()) registrations_ = std::make_unique<ConsoleStore>(options_.dataDir);
}

Rig::~Rig() {
  // The console goes before the service it registered with.
  StopConsole();
  console_.reset();
  service_.reset();
}

void Rig::Say(const std::string& p_line) const {
  if (options_.print) options_.print(p_line);
}

Engine::Outcome Rig::StartService() {
  if (const Engine::Outcome started = service_->Start(); !started) {
    return Engine::Outcome::Failure("the pairing service did not start: " + started.reason());
  }
  // Written only after a successful start, when the address and the certificate file belong to a
  // running service.
  Engine::Settings::SetString("pairing.host", service_->Address());
  Engine::Settings::SetString("pairing.ca_file", service_->CaFile().string());
  Say("pairing service on https://" + service_->Address());
  return {};
}

ConsoleSim::ConsoleSimOptions Rig::ConsoleOptions() const {
  ConsoleSim::ConsoleSimOptions options;
  options.platform = options_.platform;
  // Asks for no particular port; the one in use is read back with Port(). StartKeptConsole puts
  // the kept port here instead.
  options.port = 0;
  options.maxPhones = options_.phones;
  // The callback holds its own copy of print, so it does not depend on this rig.
  options.log = [print = options_.print](const std::string& p_line) {
    if (print) print("  console: " + p_line);
  };
  return options;
}

std::optional<ConsoleRegistration> Rig::KeptRegistration() const {
  if (!registrations_) return std::nullopt;
  auto kept = registrations_->Load();
  // A kept PS4 console does not serve a demo run as XB1: it counts as none, but stays stored until
  // StartNewConsole forgets it.
  if (!kept || kept->platform != ConsoleSim::PlatformName(options_.platform)) return std::nullopt;
  return kept;
}

bool Rig::HasKeptRegistration() const { return KeptRegistration().has_value(); }

bool Rig::StartKeptConsole() {
  const std::optional<ConsoleRegistration> found = KeptRegistration();
  if (!found) return false;
  const ConsoleRegistration& kept = *found;
  ConsoleSim::ConsoleSimOptions options = ConsoleOptions();
  options.port = kept.port;
  options.code = kept.code;
  options.encKey = kept.encKey;
  options.authKey = kept.authKey;
  // Assigning console_ destroys the old console only after the new one is built, so the old one is
  // stopped explicitly first.
  StopConsole();
  console_ = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(options));
  if (const Engine::Outcome started = console_->Start(); !started) {
    Say("the kept console could not start again (" + started.reason() + "): it registers anew");
    console_.reset();
    return false;
  }
  Say("the console is back on port " + std::to_string(console_->Port()) + " with its kept registration");
  return true;
}

Engine::Outcome Rig::StartNewConsole() {
  StopConsole();
  // Forgotten before the new registration is tried, so a failed attempt leaves nothing kept.
  if (registrations_) registrations_->Forget();
  console_ = std::make_unique<ConsoleSim::ConsoleSimulator>(ConsoleOptions());
  if (const Engine::Outcome started = console_->Start(); !started) {
    return Engine::Outcome::Failure("the console simulator did not start: " + started.reason());
  }
  ConsoleSim::ConsoleSimulator& console = *console_;
  // The wait ends on a PIN or on a failure, and the pump returns true for both. Only the second
  // test of Pin() tells them apart, and it also guards the dereference below.
  if (!pump_([&] { return console.Pin().has_value() || !console.FailureReason().empty(); }, kPinSeconds) ||
      !console.Pin()) {
    return Engine::Outcome::Failure("the console got no PIN: " + console.FailureReason());
  }
  Say("the console shows PIN " + *console.Pin() + " and listens on port " + std::to_string(console.Port()));
  return {};
}

void Rig::KeepRegistration() {
  if (!registrations_ || !console_) return;
  // Before a phone is admitted there is nothing to save, and what the store holds stays as it is.
  if (const auto admitted = console_->Admitted()) {
    registrations_->Save({std::string(ConsoleSim::PlatformName(options_.platform)), console_->Port(), admitted->code,
                          admitted->encKey, admitted->authKey});
  }
}

void Rig::EndSong() {
  if (console_) console_->SendMicOffToAll();
}

bool Rig::WaitForDelivery(std::int64_t p_samples, double p_seconds) {
  if (!console_) return false;
  const ConsoleSim::ConsoleSimulator& console = *console_;
  return pump_(
      [&] {
        const ConsoleSim::ConsoleReport report = console.Report();
        // No phone yet counts as 0 samples, so a p_samples of 0 is met at once, while 48000 waits
        // until the first phone's count reaches that number.
        return (report.phones.empty() ? 0 : report.phones.front().samples) >= p_samples;
      },
      p_seconds);
}

void Rig::StopConsole() {
  // Stops the console but keeps the object, so FirstPhone and WriteReport can still read from it
  // afterwards.
  if (console_) console_->Stop();
}

PhoneRecording Rig::FirstPhone(const std::vector<std::int16_t>& p_sent, const ReachedApp& p_reached) const {
  if (!console_) return {};
  const ConsoleSim::ConsoleReport report = console_->Report();
  if (report.phones.empty()) return {};
  const ConsoleSim::PhoneReport& heard = report.phones.front();
  // The samples are looked up by the phone's own number, not by its position in the report.
  return ReadRecording(heard, console_->Samples(heard.number), p_sent, p_reached);
}

Engine::Result<ReportFiles> Rig::WriteReport(const std::filesystem::path& p_dir) const {
  if (!console_) return Engine::Result<ReportFiles>::Failure("there is no console");
  if (const Engine::Outcome written = console_->WriteReport(p_dir); !written) return written;
  // Names the first phone's recording whether or not a phone joined; the paths are not checked
  // here.
  return ReportFiles{p_dir / ConsoleSim::WavName(1), p_dir / "report.json"};
}

}  // namespace Demo
