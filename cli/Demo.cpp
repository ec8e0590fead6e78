/*
 * Checks a demo's options and hands the run to one of three paths: the pairing and stream alone,
 * several app processes, or the app through its screens. The checks share one place because the
 * paths take the parsed platform for granted. The core path turns the options into a loopback
 * session, prints both ends' counts and derives the exit status from the comparison. The option
 * table applies the same microphone rule as the run itself, so both refuse the same words.
 */
#include "cli/Demo.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "cli/AppChoices.h"
#include "cli/AppStorage.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/DemoScreensRun.h"
#include "cli/LoopbackSession.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Outcome.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "scenes/AppScenes.h"
#include "scenes/SplashScene.h"

namespace Cli {
namespace {

// Files can be made in the folder (made when missing); else why not.
Engine::Outcome WritableFolder(const std::filesystem::path& p_folder) {
  std::error_code error;
  std::filesystem::create_directories(p_folder, error);
  // A folder that already exists makes create_directories return false without an error, so the
  // error code decides here, not the return value.
  if (error) return Engine::Outcome::Failure(error.message());
  // That the folder exists does not show that files can be made in it; opening one does.
  const std::filesystem::path probe = p_folder / ".companion-write-check";
  if (std::ofstream file(probe); file) {
    file.close();
    // A probe that cannot be removed does not change the answer: the folder did take a file.
    std::filesystem::remove(probe, error);
    return {};
  }
  // The stream only knows that opening failed; the reason comes from errno, so nothing may run
  // between the open and this line that could change it.
  return Engine::Outcome::Failure(std::generic_category().message(errno));
}

}  // namespace

std::string DemoMicrophoneProblem(const std::string& p_mic) {
  // Empty means that no microphone was chosen, which leaves the default in force, so it passes.
  if (p_mic.empty()) return {};
  if (p_mic == "none") return "the demo needs a microphone that records: tone, default (or sdl) or file:PATH";
  return Devices::MicrophoneChoiceProblem(p_mic);
}

int RunDemo(const DemoOptions& p_options) {
  // RunCoreDemo and RunManyPhonesDemo dereference the parsed platform without a test of their own;
  // this check is what they rely on.
  if (!ConsoleSim::ParsePlatform(p_options.platform)) {
    return Fail(kUsageError, "--platform must be XB1, PS4, PS5 or Switch");
  }
  if (const std::string problem = DemoMicrophoneProblem(p_options.mic); !problem.empty()) {
    return Fail(kUsageError, "--mic: " + problem);
  }
  // The report's folder must take files before the song starts, not after it.
  if (!p_options.out.empty()) {
    if (const Engine::Outcome writable = WritableFolder(p_options.out); !writable) {
      return Fail(kFailed, "cannot write the recording and report to " + p_options.out + ": " + writable.reason());
    }
  }
  SetVerbose(p_options.verbose);
  // The store is emptied only after the checks, so a run refused for a bad option or folder keeps
  // its stored pairing.
  if (p_options.fresh) ForgetDemoStore();
  // The first match wins: --core with --phones 3 runs the core path, which does not look at the
  // phone count.
  if (p_options.core) return RunCoreDemo(p_options);
  if (p_options.phones > 1) return RunManyPhonesDemo(p_options);
  return RunDemoThroughScreens(p_options);
}

int RunCoreDemo(const DemoOptions& p_options) {
  const auto platform = ConsoleSim::ParsePlatform(p_options.platform);
  LoopbackOptions options;
  options.platform = *platform;
  options.seconds = p_options.seconds;
  if (p_options.mic.starts_with("file:")) {
    // The prefix is five characters long: "file:/tmp/a.wav" leaves "/tmp/a.wav".
    options.wavFile = p_options.mic.substr(5);
  } else {
    options.microphone = p_options.mic;
  }
  options.manualClock = p_options.fast;
  // The demo's own store, never the one the other commands use: a stored pairing that fails
  // deletes every stored pairing, and a demo must not cost the user a real console's.
  options.dataDir = DemoDataDir();
  // Without --out the recording is only compared, never left behind in a temporary folder.
  options.outDir = p_options.out;
  options.print = [](const std::string& p_line) { std::cout << Stamp() << p_line << std::endl; };
  // The app itself starts as on a phone: its first screen, and every scene change printed (the
  // handler is the session's runtime's, and goes with it).
  options.onRuntime = [print = options.print] {
    // Added before Start, since a handler added later would miss the changes made during it. It
    // holds its own copy of the printer and so refers to nothing in the enclosing function.
    Engine::SceneManager::activeSceneChanged() +=
        [print](const Engine::Scene&, const Engine::Scene& p_next) { print("scene: " + p_next.name()); };
    Scenes::RegisterAppScenes();
    Engine::Runtime::Current()->Start();
    // The loopback phone plays the in-game screen's part itself (capture and hand-over).
    Scenes::DisconnectInGameCommandHandlers();
  };

  const LoopbackResult result = RunLoopback(options);
  std::cout << "\n";
  if (result.reconnected) std::cout << "pairing:           the stored pairing reconnected (no PIN)\n";
  std::cout << "phone sent:        " << result.framesSent << " frames, " << result.samplesSent << " samples\n";
  std::cout << "console received:  " << result.framesReceived << " frames, " << result.samplesReceived << " samples, "
            << result.gapsOrDuplicates << " gaps or duplicates\n";
  std::cout << "recording against what the phone sent: " << (result.match ? "match" : "mismatch");
  // Sample 0 can be the first difference, so a negative index stands for none.
  if (result.firstMismatch >= 0) std::cout << " (first difference at sample " << result.firstMismatch << ")";
  std::cout << "\n";
  // This count is for information only and has no part in the exit status.
  std::cout << "changed by the capture's gain: " << result.changedByCapture << " of " << result.samplesSent
            << " samples\n";
  if (!result.wav.empty()) {
    std::cout << "received WAV:      " << result.wav.string() << "\n";
    std::cout << "report:            " << result.report.string() << "\n";
  } else if (p_options.out.empty()) {
    std::cout << "(--out DIR keeps the console's recording and report)\n";
  }
  // The session's own failure goes first, as it says more than the mismatch that may follow from
  // it. The counts are already printed by then, so a failed run still shows how far it got.
  if (!result.failure.empty()) return Fail(kFailed, result.failure);
  if (!result.match) return Fail(kFailed, "the console's recording is not what the phone sent");
  // No report path although a folder was asked for means that the files were not written, which
  // fails even a matching run.
  if (!p_options.out.empty() && result.report.empty()) {
    return Fail(kFailed, "the recording and report could not be written to " + p_options.out);
  }
  return kSucceeded;
}

// The ranges given here are the only bounds on the seconds and the phone count; RunDemo does not
// test them again.
void DescribeDemo(CommandLine& p_line, DemoOptions& p_options) {
  p_line.Summary("The app end to end on loopback: pairing service, console simulator and the app through its screens")
      .Number("--seconds", p_options.seconds, 0.5, 3600.0, "Seconds of streaming")
      .Console("--platform", p_options.platform, "The simulated console: XB1 (sealed link), PS4, PS5 or Switch")
      .Text("--out", p_options.out,
            "Folder for the pictures, the console's recording and report (default: demo/last-run in the data folder)")
      .Checked(
          "--mic", p_options.mic, "file:PATH (a WAV file the phone sings; default: the bundled voice), tone or default",
          [](std::string& p_value) {
            // A WAV file's path alone is file:PATH.
            std::error_code error;
            // The file test comes before the vocabulary, so with a file named "tone" in the
            // working folder, "tone" becomes "file:tone". The error code keeps an unreadable path
            // from throwing.
            if (!p_value.starts_with("file:") && std::filesystem::is_regular_file(p_value, error)) {
              p_value = "file:" + p_value;
            }
            // Judged after the rewrite, so a bare path is checked in its file: form.
            return DemoMicrophoneProblem(p_value);
          },
          "file:PATH|tone|default")
      .Flag("--fast", p_options.fast, "Run app time ahead of the wall clock (headless)")
      .Flag("--headless", p_options.headless, "No window, even when there is a display")
      .Flag("--fresh", p_options.fresh, "Start from an empty store: no stored pairing, the console registers anew")
      .Whole("--phones", p_options.phones, 1, 16, "Phones against the one console, each an app process of its own")
      .Checked("--size", p_options.size, "The window's and the screen pictures' size in pixels", SizeProblem, "WxH")
      .Flag("--core", p_options.core, "The pairing and the stream without the screens");
}

}  // namespace Cli
