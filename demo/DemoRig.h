// The rig every demo path runs on: the development pairing service (and the settings that point
// the app at it), the console-game simulator that comes back with its kept registration or
// registers anew and shows a PIN, the end of the song, and the console's report. The caller
// drives the app and hands the rig its frames (a Pump) for the waits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/ConsoleStore.h"
#include "demo/Recording.h"
#include "platform/engine/Outcome.h"
#include "tools/console-sim/ConsoleSimOptions.h"

namespace ConsoleSim {
class ConsoleSimulator;
}
namespace PairingService {
class Service;
}

namespace Demo {

// The caller's frames until p_done holds or p_seconds have passed: p_done().
using Pump = std::function<bool(const std::function<bool()>& p_done, double p_seconds)>;

struct RigOptions {
  ConsoleSim::Platform platform = ConsoleSim::Platform::XB1;
  int phones = 1;                                 // seats of the console
  std::filesystem::path dataDir;                  // where the console's registration is kept; empty: none is kept
  std::function<void(const std::string&)> print;  // a line per step; silent when empty
};

// The files of the console's report.
struct ReportFiles {
  std::filesystem::path wav;  // of the first phone
  std::filesystem::path report;
};

class Rig {
 public:
  Rig(RigOptions p_options, Pump p_pump);
  ~Rig();  // the console stopped, then the service
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // The pairing service, and the settings that point the app at it.
  Engine::Outcome StartService();
  const PairingService::Service& service() const { return *service_; }

  // True when a registration of this platform's console is kept.
  bool HasKeptRegistration() const;
  // The console again with its kept registration; false, with a line why, when none is kept or
  // it cannot start again (its port is taken): it then registers anew.
  bool StartKeptConsole();
  // A new console (the one before stopped, the kept registration forgotten), registered with the
  // service until it shows its PIN.
  Engine::Outcome StartNewConsole();
  // After a start.
  ConsoleSim::ConsoleSimulator& console() { return *console_; }
  const ConsoleSim::ConsoleSimulator& console() const { return *console_; }
  bool hasConsole() const { return console_ != nullptr; }
  // The console's admission of the phone, kept for the next demo (nothing without a data folder).
  void KeepRegistration();

  // The end of the song: MIC_OFF to every phone.
  void EndSong();
  // Frames until the console has recorded p_samples from its first phone, at most p_seconds: the
  // reliable channel delivers all the link took, so this waits for it, not for a time.
  bool WaitForDelivery(std::int64_t p_samples, double p_seconds);
  void StopConsole();

  // What the console recorded of its first phone against p_sent; latencies with p_reached.
  PhoneRecording FirstPhone(const std::vector<std::int16_t>& p_sent, const ReachedApp& p_reached = {}) const;
  // The console's recordings and "report.json" into p_dir.
  Engine::Result<ReportFiles> WriteReport(const std::filesystem::path& p_dir) const;

 private:
  void Say(const std::string& p_line) const;
  ConsoleSim::ConsoleSimOptions ConsoleOptions() const;
  std::optional<ConsoleRegistration> KeptRegistration() const;

  RigOptions options_;
  Pump pump_;
  std::unique_ptr<PairingService::Service> service_;
  std::unique_ptr<ConsoleStore> registrations_;
  std::unique_ptr<ConsoleSim::ConsoleSimulator> console_;
};

}  // namespace Demo
