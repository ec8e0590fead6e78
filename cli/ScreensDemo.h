// The demo through the app's own screens: the development pairing service and the console-game
// simulator on loopback, and the app from its splash, driven by synthetic clicks as a user would
// drive it: the tutorials closed on a first start, the console chosen, the PIN typed on the PIN
// screen's keypad, then the in-game screen streaming the bundled voice recording. A PNG of each
// screen it passes; the console's recording compared with what the app's capture handed to the
// link; the latency from the app's capture to the console's arrival.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/console-sim/ConsoleSimOptions.h"

namespace Cli {

struct ScreensDemoOptions {
  ConsoleSim::Platform platform = ConsoleSim::Platform::XB1;
  double seconds = 10;     // of streaming once the console switched the microphone on
  std::string microphone;  // the app's microphone: file:PATH (the recording it sings), tone, default
  bool window = false;     // in a window (else headless)
  int width = 540;         // the window's or the headless frame's pixels
  int height = 960;
  bool manualClock = false;                        // app time runs ahead of the wall clock (headless only)
  std::filesystem::path dataDir;                   // the app's store and the console's registration
  std::filesystem::path outDir;                    // the screens' PNGs, the received WAV and the report
  std::function<void(const std::string&)> print;   // a line per step
  std::function<void(const std::string&)> status;  // the live level meter (rewritten in place)
};

struct ScreensDemoResult {
  std::string failure;                          // empty when the demo ran to its end
  std::vector<std::string> screens;             // the scenes passed, in order
  std::vector<std::filesystem::path> pictures;  // a PNG of each
  bool reconnected = false;                     // the stored pairing linked up: no PIN screen
  long long samplesSent = 0;                    // what the capture handed to the link
  long long samplesSkipped = 0;                 // of the window after a stall, skipped by the link (never sent)
  int framesReceived = 0;
  std::int64_t samplesReceived = 0;
  int gapsOrDuplicates = 0;
  bool match = false;  // the recording equals what was sent, sample for sample
  std::int64_t firstMismatch = -1;
  double latencyP50Ms = 0;  // capture in the app to arrival at the console
  double latencyP99Ms = 0;
  int latencyFrames = 0;
  std::filesystem::path wav;
  std::filesystem::path report;
};

ScreensDemoResult RunScreensDemo(const ScreensDemoOptions& p_options);

}  // namespace Cli
