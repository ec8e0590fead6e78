// `companion demo --phones N`: one console, N phones, each an app process of its own with its
// own store. The first pairs by the PIN typed on its keypad; the others keep the same pairing,
// as phones that paired before would, and reconnect through the console selection. When every
// phone sings, the song runs for --seconds; then each phone's capture is compared with the
// console's recording of it.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/BehaviourManager.h"
#include "cli/AppStorage.h"
#include "cli/CaptureTap.h"
#include "cli/ChildProcess.h"
#include "cli/CommandOutput.h"
#include "cli/Demo.h"
#include "cli/DemoPhoneCommand.h"
#include "cli/DemoScreensRun.h"
#include "cli/Secrets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"

namespace Cli {
namespace {

using Clock = std::chrono::steady_clock;

// Applied twice: to the first phone's way to the in-game screen, then afresh to the wait until all
// the phones sing.
constexpr double kPhoneReadySeconds = 45;
// Counted from MIC_OFF until the last phone process has ended.
constexpr double kPhoneEndSeconds = 30;

// One child process and what is known of it. Pump raises inGame and singing from the child's
// printed lines and nothing lowers them; the capture and timeline are read from its files after it
// has ended.
struct Phone {
  int number = 0;
  // Passed to the child both as its store and as the place for its capture.
  std::filesystem::path folder;
  // Null until the phone is started, which Pump allows for.
  std::unique_ptr<ChildProcess> process;
  bool inGame = false;
  bool singing = false;
  std::vector<std::int16_t> captured;
  std::vector<std::pair<std::int64_t, double>> timeline;
  // Set once a recording has been paired with this phone, so that no second recording can claim
  // the same capture.
  bool matched = false;
};

// Frames of the demo's own runtime (the console and the service) for p_seconds at most, until
// p_done; the phones' lines are relayed meanwhile.
bool Pump(Engine::Runtime& p_runtime, std::vector<Phone>& p_phones, const std::function<bool()>& p_done,
          double p_seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(p_seconds);
  while (!p_done() && Clock::now() < end) {
    // Taken before the work, so the frame's own time counts towards its 16 ms: 5 ms of work leaves
    // 11 ms of sleep, and a frame of 20 ms is followed by none.
    const auto frame = Clock::now();
    p_runtime.Step();
    for (Phone& phone : p_phones) {
      if (!phone.process) continue;
      for (const std::string& line : phone.process->NewLines()) {
        std::cout << "  phone " << phone.number << ": " << line << std::endl;
        // Searched for anywhere in the line, because the child puts a time stamp in front of its
        // words.
        if (line.find("screen: InGameScene") != std::string::npos) phone.inGame = true;
        if (line.find("MIC_ON: singing") != std::string::npos) phone.singing = true;
      }
    }
    std::this_thread::sleep_until(frame + std::chrono::milliseconds(16));
  }
  // Asked once more, since the last frame before the deadline may have brought what was awaited.
  // With a condition that is never true, the call is simply a wait of the given length that keeps
  // the console and service running.
  return p_done();
}

// The pairing the first phone made, for the others to keep: a file only this user can read.
bool WriteKeysFile(const std::filesystem::path& p_file, const ConsoleSim::ConsoleSimulator::Admission& p_admitted) {
  std::ofstream out(p_file, std::ios::trunc);
  ::chmod(p_file.c_str(), 0600);
  out << kCodeVariable << "=" << p_admitted.code << "\n";
  // An absent key gets no line at all instead of an empty value.
  if (!p_admitted.encKey.empty()) out << kEncKeyVariable << "=" << p_admitted.encKey << "\n";
  if (!p_admitted.authKey.empty()) out << kAuthKeyVariable << "=" << p_admitted.authKey << "\n";
  return static_cast<bool>(out);
}

std::string Milliseconds(double p_seconds) {
  char text[32];
  // One decimal: 0.01234 s becomes "12.3 ms".
  std::snprintf(text, sizeof text, "%.1f ms", p_seconds * 1000);
  return text;
}

}  // namespace

int RunManyPhonesDemo(const DemoOptions& p_options) {
  // RunDemo has already refused a platform that does not parse, so there is a value to take.
  const ConsoleSim::Platform platform = *ConsoleSim::ParsePlatform(p_options.platform);
  const auto say = [](const std::string& p_line) { std::cout << Stamp() << p_line << std::endl; };
  const std::filesystem::path root = DemoDataDir() / "phones";
  const std::filesystem::path out = p_options.out.empty() ? root / "last-run" : std::filesystem::path(p_options.out);
  std::error_code ignored;
  // The default output folder lies inside this root, so it can be made only after the removal, and
  // the last run's report goes with it. A folder given with --out outside the root keeps its
  // files.
  std::filesystem::remove_all(root, ignored);  // every run starts with new phones and a new console
  std::filesystem::create_directories(out, ignored);
  Engine::Paths::EnsurePrivateDir(root);

  Engine::Runtime runtime;
  Engine::GameObject::Create("Scheduler")->AddComponent<BehaviourManager>();
  PairingService::Service service;
  if (std::string error; !service.Start(&error)) return Fail(kFailed, "the pairing service did not start: " + error);
  // The address is known only once the service has started. These settings reach this process
  // alone; the phones get the same values as arguments.
  Engine::Settings::SetString("pairing.host", service.Address());
  Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
  say("pairing service on https://" + service.Address());
  ConsoleSim::ConsoleSimOptions simOptions;
  simOptions.platform = platform;
  // Zero picks a free port, so the phones must be told console.Port(), read after Start, and not
  // this value.
  simOptions.port = 0;
  simOptions.maxPhones = p_options.phones;
  simOptions.log = [&](const std::string& p_line) { say("  console: " + p_line); };
  ConsoleSim::ConsoleSimulator console(simOptions);
  // Sized once and never grown, so references to its elements hold for the whole run.
  std::vector<Phone> phones(static_cast<std::size_t>(p_options.phones));
  if (std::string error; !console.Start(&error)) return Fail(kFailed, "the console simulator did not start: " + error);
  // A reported failure ends the wait early, but it also makes the condition true, hence the
  // separate test for a PIN afterwards.
  if (!Pump(
          runtime, phones, [&] { return console.Pin().has_value() || !console.FailureReason().empty(); }, 20) ||
      !console.Pin()) {
    return Fail(kFailed, "the console got no PIN: " + console.FailureReason());
  }
  say("the console shows PIN " + *console.Pin() + " and listens on port " + std::to_string(console.Port()));

  const auto start = [&](Phone& p_phone, const std::vector<std::string>& p_pairing) {
    // The option --data stands before the command's name, the others after it.
    std::vector<std::string> args = {"--data",
                                     p_phone.folder.string(),
                                     "demo-phone",
                                     "--service",
                                     service.Address(),
                                     "--ca-file",
                                     service.CaFile().string(),
                                     "--port",
                                     std::to_string(console.Port()),
                                     "--platform",
                                     p_options.platform,
                                     "--out",
                                     p_phone.folder.string(),
                                     "--seconds",
                                     std::to_string(p_options.seconds),
                                     "--number",
                                     std::to_string(p_phone.number)};
    args.insert(args.end(), p_pairing.begin(), p_pairing.end());
    if (p_options.fast) args.emplace_back("--fast");
    p_phone.process = std::make_unique<ChildProcess>(
        args, p_phone.folder.parent_path() / ("phone-" + std::to_string(p_phone.number) + ".txt"));
  };
  // All the numbers and folders are set before the first start, because the argument list is built
  // from them.
  for (std::size_t i = 0; i < phones.size(); ++i) {
    phones[i].number = static_cast<int>(i) + 1;
    phones[i].folder = root / ("phone-" + std::to_string(i + 1));
    Engine::Paths::EnsurePrivateDir(phones[i].folder);
  }
  // The first phone pairs by PIN; then the others, with its pairing, all at once.
  say("phone 1 starts and types the PIN");
  start(phones[0], {"--pin", *console.Pin()});
  // The wait also ends when the process does, so a phone that stops early is reported without
  // using up the full time; inGame then tells the two endings apart.
  if (!Pump(
          runtime, phones, [&] { return phones[0].inGame || phones[0].process->Status(); }, kPhoneReadySeconds) ||
      !phones[0].inGame) {
    return Fail(kFailed, "phone 1 did not reach the in-game screen");
  }
  const std::filesystem::path keys = root / "pairing.keys";
  // Asked for only now: the console has a pairing to hand on once the first phone has got in.
  const auto admitted = console.Admitted();
  if (!admitted || !WriteKeysFile(keys, *admitted))
    return Fail(kFailed, "the pairing could not be kept for the others");
  for (std::size_t i = 1; i < phones.size(); ++i) {
    say("phone " + std::to_string(i + 1) + " starts with the stored pairing");
    start(phones[i], {"--keys-file", keys.string()});
  }
  // Takes a pointer to one of Phone's flags, so the same test can serve for either of them.
  const auto all = [&](bool Phone::*p_flag) {
    return std::all_of(phones.begin(), phones.end(), [&](const Phone& p_p) { return p_p.*p_flag; });
  };
  if (!Pump(
          runtime, phones, [&] { return all(&Phone::singing); }, kPhoneReadySeconds)) {
    return Fail(kFailed, "not every phone got to sing");
  }
  say("every phone sings: the song runs for " + std::to_string(static_cast<int>(p_options.seconds)) + " s");
  // The condition is never true, so this lasts the whole song, and the false it returns means
  // nothing.
  Pump(
      runtime, phones, [] { return false; }, p_options.seconds);
  // Each phone waits for this message before it writes its capture and ends.
  console.SendMicOffToAll();
  say("MIC_OFF: the song is over");
  // The result is not needed: a phone still running at the limit has no status, and the check of
  // the statuses below reports it.
  Pump(
      runtime, phones,
      [&] {
        return std::all_of(phones.begin(), phones.end(), [](Phone& p_p) { return p_p.process->Status().has_value(); });
      },
      kPhoneEndSeconds);
  // A few more frames relay the lines the phones printed just before they ended.
  Pump(
      runtime, phones, [] { return false; }, 0.3);
  console.Stop();

  // Each recording against the capture of the phone that sang it (they connect in any order).
  const ConsoleSim::ConsoleReport report = console.Report();
  // The counts must agree as well: with two phones and three connections the run fails even if
  // each phone finds its recording.
  bool everyMatch = report.phones.size() == phones.size();
  std::cout << "\n";
  for (Phone& phone : phones) {
    // An empty status differs from 0, so a phone that is still running fails here too, shown as
    // -1. Its files are not read, since the first test already decides.
    if (phone.process->Status() != 0 || !ReadCapture(phone.folder, phone.captured, phone.timeline)) {
      std::cout << "phone " << phone.number << ": ended with status " << phone.process->Status().value_or(-1)
                << ", no capture\n";
      everyMatch = false;
    }
  }
  // One numbering: the phones as the demo started them. The console numbers its connections in
  // the order they came, which is no phone's number.
  std::vector<std::string> lines(phones.size());
  for (const ConsoleSim::PhoneReport& heard : report.phones) {
    const std::vector<std::int16_t>* recording = console.Samples(heard.number);
    Phone* singer = nullptr;
    for (Phone& phone : phones) {
      // Contents are compared sample by sample, as nothing else ties a connection to a phone. All
      // the phones sing the same file, so two captures can be equal; the matched flag then gives
      // the second recording to the phone still free.
      if (!phone.matched && recording && !phone.captured.empty() && *recording == phone.captured) singer = &phone;
    }
    std::string line = std::to_string(heard.frames) + " frames, " + std::to_string(heard.samples) +
                       " samples reached the console, " +
                       std::to_string(heard.repeatedFrames + heard.malformedFrames + heard.framesBeforeMicOn) +
                       " gaps or duplicates; ";
    // No phone is marked here, so one whose capture differs from this recording is named further
    // down as having none.
    if (!singer) {
      std::cout << "a recording that no phone captured: " << line << "mismatch\n";
      everyMatch = false;
      continue;
    }
    singer->matched = true;
    std::vector<double> latencies;
    for (const auto& arrival : heard.arrivals) {
      // Finds when the arrival's first sample had reached the app, by that phone's own timeline.
      const double reached = CaptureTap::ReachedAt(singer->timeline, arrival.firstSample);
      // Times that are not positive, and arrivals that seem to precede the sample, are left out so
      // that they cannot distort the percentiles. A sample that reached the app at 100.010 s and
      // the console at 100.022 s counts as 12.0 ms.
      if (reached > 0 && arrival.steadySeconds >= reached) latencies.push_back(arrival.steadySeconds - reached);
    }
    line += "the recording matches its capture";
    if (!latencies.empty()) {
      line += "; latency p50 " + Milliseconds(Percentile(latencies, 50)) + ", p99 " +
              Milliseconds(Percentile(latencies, 99));
    }
    // Phone numbers start at 1 and the lines at 0.
    lines[static_cast<std::size_t>(singer->number - 1)] = line;
  }
  for (const Phone& phone : phones) {
    if (!lines[static_cast<std::size_t>(phone.number - 1)].empty()) {
      // Printed from the collected lines so that the output follows the phones' numbers, not the
      // order of connection.
      std::cout << "phone " << phone.number << ": " << lines[static_cast<std::size_t>(phone.number - 1)] << "\n";
    } else if (phone.process->Status() == 0 && !phone.captured.empty()) {
      // Phones that failed or left no readable capture were already reported above; this is for
      // one that ended well but whose samples equal no recording.
      std::cout << "phone " << phone.number << ": the console has no recording of its capture\n";
      everyMatch = false;
    }
  }
  // Written before the verdict, so a mismatch still leaves the recordings to look into.
  if (std::string error; console.WriteReport(out, &error)) {
    std::cout << "recordings and report: " << out.string() << "\n";
  } else {
    std::cout << "the recordings and report could not be written: " << error << "\n";
  }
  if (!everyMatch) return Fail(kFailed, "not every phone's recording is what it captured");
  std::cout << "every phone: match\n";
  return kSucceeded;
}

}  // namespace Cli
