// `companion demo --phones N`: one console, N phones, each an app process of its own with its
// own store. The first pairs by the PIN typed on its keypad; the others keep the same pairing,
// as phones that paired before would, and reconnect through the console selection. When every
// phone sings, the song runs for --seconds; then each phone's capture is compared with the
// console's recording of it.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/BehaviourManager.h"
#include "cli/AppStorage.h"
#include "cli/ChildProcess.h"
#include "cli/CommandOutput.h"
#include "cli/Demo.h"
#include "cli/DemoPhoneCommand.h"
#include "cli/DemoScreensRun.h"
#include "cli/Secrets.h"
#include "demo/CaptureTap.h"
#include "demo/DemoRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Runtime.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"

namespace Cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPhoneReadySeconds = 45;
constexpr double kPhoneEndSeconds = 30;

struct Phone {
  int number = 0;
  std::filesystem::path folder;
  std::unique_ptr<ChildProcess> process;
  bool inGame = false;
  bool singing = false;
  std::vector<std::int16_t> captured;
  std::vector<std::pair<std::int64_t, double>> timeline;
  bool matched = false;
};

// The pairing the first phone made, for the others to keep: a file only this user can read.
bool WriteKeysFile(const std::filesystem::path& p_file, const ConsoleSim::ConsoleSimulator::Admission& p_admitted) {
  std::ofstream out(p_file, std::ios::trunc);
  ::chmod(p_file.c_str(), 0600);
  out << kCodeVariable << "=" << p_admitted.code << "\n";
  if (!p_admitted.encKey.empty()) out << kEncKeyVariable << "=" << p_admitted.encKey << "\n";
  if (!p_admitted.authKey.empty()) out << kAuthKeyVariable << "=" << p_admitted.authKey << "\n";
  return static_cast<bool>(out);
}

std::string Milliseconds(double p_seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", p_seconds * 1000);
  return text;
}

void Say(const std::string& p_line) { std::cout << Stamp() << p_line << std::endl; }

// A fresh root for the run: every run starts with new phones and a new console.
std::filesystem::path FreshRoot() {
  std::filesystem::path root = DemoDataDir() / "phones";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  Engine::Paths::EnsurePrivateDir(root);
  return root;
}

class ManyPhonesRun {
 public:
  explicit ManyPhonesRun(const DemoOptions& p_options)
      : options_(p_options),
        root_(FreshRoot()),
        out_(p_options.out.empty() ? root_ / "last-run" : std::filesystem::path(p_options.out)),
        phones_(static_cast<std::size_t>(p_options.phones)),
        rig_(Demo::RigOptions{*ConsoleSim::ParsePlatform(p_options.platform), p_options.phones, {}, Say},
             [this](const std::function<bool()>& p_done, double p_seconds) { return Pump(p_done, p_seconds); }) {
    std::error_code ignored;
    std::filesystem::create_directories(out_, ignored);
    Engine::GameObject::Create("Scheduler")->AddComponent<BehaviourManager>();
    for (std::size_t i = 0; i < phones_.size(); ++i) {
      phones_[i].number = static_cast<int>(i) + 1;
      phones_[i].folder = root_ / ("phone-" + std::to_string(i + 1));
      Engine::Paths::EnsurePrivateDir(phones_[i].folder);
    }
  }

  int Run() {
    if (const Engine::Outcome started = rig_.StartService(); !started) return Fail(kFailed, started.reason());
    if (const Engine::Outcome started = rig_.StartNewConsole(); !started) return Fail(kFailed, started.reason());
    if (const int status = StartThePhones(); status != kSucceeded) return status;
    if (!Pump([&] { return All(&Phone::singing); }, kPhoneReadySeconds)) {
      return Fail(kFailed, "not every phone got to sing");
    }
    Say("every phone sings: the song runs for " + std::to_string(static_cast<int>(options_.seconds)) + " s");
    Pump([] { return false; }, options_.seconds);
    rig_.EndSong();
    Say("MIC_OFF: the song is over");
    Pump(
        [&] {
          return std::all_of(phones_.begin(), phones_.end(),
                             [](const Phone& p_phone) { return p_phone.process->Status().has_value(); });
        },
        kPhoneEndSeconds);
    Pump([] { return false; }, 0.3);
    rig_.StopConsole();
    return Report();
  }

 private:
  // Frames of the demo's own runtime (the console and the service) for p_seconds at most, until
  // p_done; the phones' lines are relayed meanwhile.
  bool Pump(const std::function<bool()>& p_done, double p_seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(p_seconds);
    while (!p_done() && Clock::now() < end) {
      const auto frame = Clock::now();
      runtime_.Step();
      for (Phone& phone : phones_) RelayLines(phone);
      std::this_thread::sleep_until(frame + std::chrono::milliseconds(16));
    }
    return p_done();
  }

  static void RelayLines(Phone& p_phone) {
    if (!p_phone.process) return;
    for (const std::string& line : p_phone.process->NewLines()) {
      std::cout << "  phone " << p_phone.number << ": " << line << std::endl;
      if (line.find("screen: InGameScene") != std::string::npos) p_phone.inGame = true;
      if (line.find("MIC_ON: singing") != std::string::npos) p_phone.singing = true;
    }
  }

  bool All(bool Phone::*p_flag) const {
    return std::all_of(phones_.begin(), phones_.end(), [&](const Phone& p_phone) { return p_phone.*p_flag; });
  }

  // The first phone pairs by PIN; then the others, with its pairing, all at once.
  int StartThePhones() {
    Say("phone 1 starts and types the PIN");
    Start(phones_[0], {"--pin", *rig_.console().Pin()});
    if (!Pump([&] { return phones_[0].inGame || phones_[0].process->Status(); }, kPhoneReadySeconds) ||
        !phones_[0].inGame) {
      return Fail(kFailed, "phone 1 did not reach the in-game screen");
    }
    const std::filesystem::path keys = root_ / "pairing.keys";
    const auto admitted = rig_.console().Admitted();
    if (!admitted || !WriteKeysFile(keys, *admitted)) {
      return Fail(kFailed, "the pairing could not be kept for the others");
    }
    for (std::size_t i = 1; i < phones_.size(); ++i) {
      Say("phone " + std::to_string(i + 1) + " starts with the stored pairing");
      Start(phones_[i], {"--keys-file", keys.string()});
    }
    return kSucceeded;
  }

  void Start(Phone& p_phone, const std::vector<std::string>& p_pairing) const {
    const PairingService::Service& service = rig_.service();
    std::vector<std::string> args = {"--data", p_phone.folder.string(), "demo-phone"};
    const std::array<std::pair<const char*, std::string>, 7> flags = {
        {{"--service", service.Address()},
         {"--ca-file", service.CaFile().string()},
         {"--port", std::to_string(rig_.console().Port())},
         {"--platform", options_.platform},
         {"--out", p_phone.folder.string()},
         {"--seconds", std::to_string(options_.seconds)},
         {"--number", std::to_string(p_phone.number)}}};
    for (const auto& [flag, value] : flags) {
      args.emplace_back(flag);
      args.push_back(value);
    }
    args.insert(args.end(), p_pairing.begin(), p_pairing.end());
    if (options_.fast) args.emplace_back("--fast");
    p_phone.process = std::make_unique<ChildProcess>(
        args, p_phone.folder.parent_path() / ("phone-" + std::to_string(p_phone.number) + ".txt"));
  }

  // Each recording against the capture of the phone that sang it (they connect in any order).
  int Report() {
    const ConsoleSim::ConsoleReport report = rig_.console().Report();
    bool everyMatch = report.phones.size() == phones_.size();
    std::cout << "\n";
    for (Phone& phone : phones_) {
      if (phone.process->Status() != 0 || !ReadCapture(phone.folder, phone.captured, phone.timeline)) {
        std::cout << "phone " << phone.number << ": ended with status " << phone.process->Status().value_or(-1)
                  << ", no capture\n";
        everyMatch = false;
      }
    }
    // One numbering: the phones as the demo started them. The console numbers its connections in
    // the order they came, which is no phone's number.
    std::vector<std::string> lines(phones_.size());
    for (const ConsoleSim::PhoneReport& heard : report.phones) {
      if (!Attribute(heard, lines)) everyMatch = false;
    }
    for (const Phone& phone : phones_) {
      if (!lines[static_cast<std::size_t>(phone.number - 1)].empty()) {
        std::cout << "phone " << phone.number << ": " << lines[static_cast<std::size_t>(phone.number - 1)] << "\n";
      } else if (phone.process->Status() == 0 && !phone.captured.empty()) {
        std::cout << "phone " << phone.number << ": the console has no recording of its capture\n";
        everyMatch = false;
      }
    }
    if (const auto files = rig_.WriteReport(out_)) {
      std::cout << "recordings and report: " << out_.string() << "\n";
    } else {
      std::cout << "the recordings and report could not be written: " << files.reason() << "\n";
    }
    if (!everyMatch) return Fail(kFailed, "not every phone's recording is what it captured");
    std::cout << "every phone: match\n";
    return kSucceeded;
  }

  // The phone whose capture is this recording gets its line; false when none is.
  bool Attribute(const ConsoleSim::PhoneReport& p_heard, std::vector<std::string>& p_lines) {
    const std::vector<std::int16_t>* recording = rig_.console().Samples(p_heard.number);
    Phone* singer = nullptr;
    for (Phone& phone : phones_) {
      if (!phone.matched && recording && !phone.captured.empty() && *recording == phone.captured) singer = &phone;
    }
    const std::vector<std::int16_t> none;
    const Demo::PhoneRecording heard =
        Demo::ReadRecording(p_heard, recording, singer ? singer->captured : none, [singer](std::int64_t p_sample) {
          return singer ? Demo::CaptureTap::ReachedAt(singer->timeline, p_sample) : -1.0;
        });
    std::string line = std::to_string(heard.frames) + " frames, " + std::to_string(heard.samples) +
                       " samples reached the console, " + std::to_string(heard.gapsOrDuplicates) +
                       " gaps or duplicates; ";
    if (!singer) {
      std::cout << "a recording that no phone captured: " << line << "mismatch\n";
      return false;
    }
    singer->matched = true;
    line += "the recording matches its capture";
    if (!heard.latencies.empty()) {
      line += "; latency p50 " + Milliseconds(Demo::Percentile(heard.latencies, 50)) + ", p99 " +
              Milliseconds(Demo::Percentile(heard.latencies, 99));
    }
    p_lines[static_cast<std::size_t>(singer->number - 1)] = line;
    return true;
  }

  const DemoOptions& options_;
  Engine::Runtime runtime_;
  std::filesystem::path root_;
  std::filesystem::path out_;
  std::vector<Phone> phones_;
  Demo::Rig rig_;
};

}  // namespace

int RunManyPhonesDemo(const DemoOptions& p_options) { return ManyPhonesRun(p_options).Run(); }

}  // namespace Cli
