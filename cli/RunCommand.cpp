/*
 * Turns the parsed options of `companion run` into a running app and a process exit code.
 * DescribeRun ties the command line's words to the fields of RunOptions, and RunApp later takes
 * the filled struct. RunApp writes the given choices over the settings, installs the devices,
 * starts an AppSession and then draws frame after frame until a signal, the time limit or the
 * session itself ends the loop. A session that cannot start in a window gets a second try without
 * one.
 */
#include "cli/RunCommand.h"

#include <iostream>

#include "cli/AppChoices.h"
#include "cli/AppSession.h"
#include "cli/AppStorage.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Interrupt.h"
#include "cli/LowLatency.h"
#include "cli/VoiceFile.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

namespace Cli {
namespace {

// The command line's choices win over the settings file's.
void OverrideSettings(const RunOptions& p_options) {
  // An empty text or a port of 0 means the option was not given, so the stored setting stays. The
  // low-latency choice has no such test: UseLowLatency is called with true or false on every run.
  if (!p_options.service.empty()) Engine::Settings::SetString("pairing.host", p_options.service);
  if (!p_options.caFile.empty()) Engine::Settings::SetString("pairing.ca_file", p_options.caFile);
  if (!p_options.mic.empty()) Engine::Settings::SetString("audio.microphone", p_options.mic);
  if (p_options.port > 0) Engine::Settings::SetInt("link.port", p_options.port);
  UseLowLatency(p_options.lowLatency);
}

}  // namespace

int RunApp(const RunOptions& p_options) {
  // The screens past the console selection link with the console picked there.
  if (p_options.console.empty() &&
      (p_options.scene == "PinScene" || p_options.scene == "GameSelectionScene" || p_options.scene == "InGameScene")) {
    // Refused before OverrideSettings, so a usage error leaves the settings untouched.
    return Fail(kUsageError, "--scene " + p_options.scene + " needs --console, the console picked before it",
                "companion run --scene " + p_options.scene + " --console XB1");
  }
  // Comes before the devices are installed and the session starts, so what reads a setting from
  // here on finds the command line's value.
  OverrideSettings(p_options);
  Devices::InstallForDesktop(Cli::VoiceFile());

  AppOptions options;
  options.dataDir = DataDir();
  // Without --language the field keeps the default that AppOptions gives it.
  if (!p_options.language.empty()) options.language = SystemLanguageOf(p_options.language);
  options.scene = p_options.scene;
  options.console = p_options.console;
  ParseSize(p_options.size, options.width, options.height);
  // With --headless the display is not even looked for. options.window then records whether a
  // window is still hoped for, and the fallback below depends on it.
  options.window = !p_options.headless && HasDisplay();
  options.fullScreen = p_options.fullscreen ? Engine::FullScreen::Always : Engine::FullScreen::OnPhone;
  if (!p_options.headless && !options.window) {
    Engine::Log::Info("No display ($DISPLAY, $WAYLAND_DISPLAY): the app runs headless");
  }

  auto session = std::make_unique<AppSession>(options);
  if (const Engine::Outcome started = session->Start(); !started) {
    // Without a window there is nothing left to fall back to, so a failed start ends the run here.
    if (!options.window) return Fail(kFailed, started.reason());
    Engine::Log::Warning(started.reason() + "; the app runs headless");
    options.window = false;
    // A fresh session is built from the changed options instead of starting the failed one again.
    // The assignment destroys the old session before the new one starts.
    session = std::make_unique<AppSession>(options);
    if (const Engine::Outcome again = session->Start(); !again) return Fail(kFailed, again.reason());
  }
  Engine::Log::Info(std::string("The app runs ") + (session->fullScreen() ? "full screen"
                                                    : session->windowed() ? "in a window"
                                                                          : "headless"));
  if (session->presentWaitsForRefresh()) {
    Engine::Log::Warning("The window's renderer waits for the display's refresh: frames may run late");
  }

  // Declared outside the loop so that it stays in place through Disconnect and session.reset()
  // below.
  InterruptGuard interrupt;
  // The limit is in app time and counts from here, after the start: at clock 2.5 with --seconds
  // 10, end is 12.5. An end of 0 means no limit, which is why the loop tests end > 0 first.
  const double end = p_options.seconds > 0 ? session->runtime().clock().Now() + p_options.seconds : 0;
  std::string why = "the window was closed";
  while (true) {
    // Checked before the time and the frame, so a signal is the reason logged when several hold at
    // once.
    if (const char* signal = InterruptGuard::Received()) {
      why = std::string("stopped by ") + signal;
      break;
    }
    if (end > 0 && session->runtime().clock().Now() >= end) {
      why = "its time was up";
      break;
    }
    if (!session->Frame()) {
      // Frame() returns false both for a closed window and for an app that quit; HasQuit tells
      // them apart, and otherwise the text set before the loop stands.
      if (session->runtime().HasQuit()) why = "the app quit";
      break;
    }
  }
  Engine::Log::Info("The app ends: " + why);
  session->Disconnect();
  session.reset();
  return kSucceeded;
}

// Options left out keep the defaults of RunOptions. --port takes 1 to 65535, so a port of 0 can
// stand for "not given" in OverrideSettings; --seconds reaches up to 7 * 86400 = 604800, one week.
void DescribeRun(CommandLine& p_line, RunOptions& p_options) {
  p_line.Summary("The app: from its splash screen, in a window when there is a display (headless otherwise)")
      .Text("--service", p_options.service, "host:port of the pairing service (default: the pairing.host setting)")
      .ExistingFile("--ca-file", p_options.caFile, "Certificate authority of the pairing service (PEM)")
      .Whole("--port", p_options.port, 1, 65535, "The console's LAN port (default: the link.port setting, else 9050)")
      .Microphone("--mic", p_options.mic,
                  "default (or sdl), tone, file:PATH (a WAV file, looping) or none; default: this machine's "
                  "microphone, or the bundled recording when it has none")
      .Checked("--language", p_options.language, "The app's language (default: this machine's): ENGLISH, JAPANESE, ...",
               LanguageProblem, "LANGUAGE")
      .Checked("--scene", p_options.scene, "Open this scene after the splash's set-up (e.g. TestScene)", SceneProblem,
               "NAME")
      .Console("--console", p_options.console, "With --scene: the console picked before it (XB1, PS4, PS5, Switch)")
      .Checked("--size", p_options.size, "The window's size in pixels", SizeProblem, "WxH")
      .Flag("--headless", p_options.headless, "No window, even when there is a display")
      .Flag("--fullscreen", p_options.fullscreen,
            "Fill the whole display (the default when the display is a phone's: portrait and small)")
      .Flag("--low-latency", p_options.lowLatency, kLowLatencyHelp)
      .Number("--seconds", p_options.seconds, 0.0, 7 * 86400.0, "End after this long; 0 runs until closed");
}

}  // namespace Cli
