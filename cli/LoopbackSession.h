// The whole core on loopback in one process: the development pairing service, the console-game
// simulator registering with it, and the phone exchanging the simulator's PIN, linking up,
// following ASSIGN and MIC_ON and streaming its microphone. The demo prints it; tests check it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/console-sim/ConsoleSimOptions.h"

namespace Cli {

struct LoopbackOptions {
  ConsoleSim::Platform platform = ConsoleSim::Platform::XB1;
  double seconds = 10;           // of streaming after MIC_ON
  std::string wavFile;           // the phone's microphone: a WAV file, looping (default: the bundled voice)
  std::string microphone;        // instead of the file: "tone" or "default" (the recording is then only
                                 // compared with what the phone sent)
  std::filesystem::path outDir;  // where the console's recording and report go; none: not written
  bool manualClock = false;      // app time runs ahead of the wall clock (tests)
  std::function<void(const std::string&)> print;  // a line per step; silent when empty
  // The demo's own folder: the phone's preferences (its stored pairing) and the console's
  // registration are kept there, so that the next session is the same console and the phone
  // reconnects without a PIN. Empty: an in-memory store, nothing kept (tests).
  std::filesystem::path dataDir;
  // Runs once the session's runtime exists, before anything else (the demo starts the app's
  // scenes there); without it a bare frame scheduler is created.
  std::function<void()> onRuntime;
};

struct LoopbackResult {
  std::string failure;  // empty when the session ran to its end
  std::string pin;      // kept out of logs; the demo prints it as the user would read it
  bool linked = false;
  bool reconnected = false;  // the stored pairing of an earlier session linked up; no PIN was used
  long long framesSent = 0;
  long long samplesSent = 0;
  int framesReceived = 0;
  std::int64_t samplesReceived = 0;
  int gapsOrDuplicates = 0;  // repeated or malformed frames, frames outside MIC_ON..MIC_OFF
  // The console's recording against every sample the phone handed to its link, in order.
  bool match = false;
  std::int64_t firstMismatch = -1;
  // Samples the phone sent that differ from ⌊s × 32767⌋ of the file looped from its start (the
  // capture's automatic gain on its first blocks).
  std::int64_t changedByCapture = 0;
  std::int64_t lastChangedByCapture = -1;  // the index of the last of them
  std::filesystem::path wav;
  std::filesystem::path report;
};

LoopbackResult RunLoopback(const LoopbackOptions& p_options);

}  // namespace Cli
