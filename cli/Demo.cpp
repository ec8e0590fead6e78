#include "cli/Demo.h"

#include <filesystem>
#include <iomanip>
#include <iostream>

#include "cli/AppStorage.h"
#include "cli/LoopbackSession.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "scenes/AppScenes.h"

namespace Cli {

int RunDemo(const DemoOptions& p_options) {
  const auto platform = ConsoleSim::ParsePlatform(p_options.platform);
  if (!platform) {
    std::cerr << "companion demo: --platform must be XB1, PS4, PS5 or Switch\n";
    return 2;
  }
  if (!p_options.verbose) Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
  LoopbackOptions options;
  options.platform = *platform;
  options.seconds = p_options.seconds;
  options.wavFile = p_options.mic;
  options.manualClock = p_options.fast;
  // The demo's own store, never the one the other commands use: a stored pairing that fails
  // deletes every stored pairing, and a demo must not cost the user a real console's.
  options.dataDir = DemoDataDir();
  // Without --out the recording is only compared, never left behind in a temporary folder.
  options.outDir = p_options.out;
  options.print = [](const std::string& p_line) {
    std::cout << "[" << std::fixed << std::setprecision(2) << Engine::Time::RealtimeSinceStartup() << " s] "
              << p_line << std::endl;
  };
  // The app itself starts as on a phone: its first screen, and every scene change printed.
  options.onRuntime = [print = options.print] {
    Engine::SceneManager::activeSceneChanged() += [print](Engine::Scene, Engine::Scene p_next) {
      print("scene: " + p_next.name());
    };
    Scenes::RegisterAppScenes();
    Engine::Runtime::Current()->Start();
  };

  const LoopbackResult result = RunLoopback(options);
  std::cout << "\n";
  if (!result.failure.empty()) std::cout << "stopped early: " << result.failure << "\n";
  if (result.reconnected) std::cout << "pairing:           the stored pairing reconnected (no PIN)\n";
  std::cout << "phone sent:        " << result.framesSent << " frames, " << result.samplesSent << " samples\n";
  std::cout << "console received:  " << result.framesReceived << " frames, " << result.samplesReceived
            << " samples, " << result.gapsOrDuplicates << " gaps or duplicates\n";
  std::cout << "recording against what the phone sent: " << (result.match ? "match" : "mismatch");
  if (result.firstMismatch >= 0) std::cout << " (first difference at sample " << result.firstMismatch << ")";
  std::cout << "\n";
  std::cout << "changed by the capture's gain: " << result.changedByCapture << " of " << result.samplesSent
            << " samples\n";
  if (!result.wav.empty()) {
    std::cout << "received WAV:      " << result.wav.string() << "\n";
    std::cout << "report:            " << result.report.string() << "\n";
  } else if (p_options.out.empty()) {
    std::cout << "(--out DIR keeps the console's recording and report)\n";
  }
  return result.failure.empty() && result.match ? 0 : 1;
}

}  // namespace Cli
