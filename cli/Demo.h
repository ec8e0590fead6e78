// `companion demo`: the app's core end to end on loopback — the development pairing service, the
// console-game simulator, and the phone pairing by PIN and streaming a bundled recording.
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct DemoOptions {
  double seconds = 10.0;       // of streaming
  std::string platform = "XB1";
  std::string out;             // where the console's recording and report go (default: not kept)
  std::string mic;             // file:PATH, tone or default (default: the bundled voice's file)
  bool fast = false;           // app time ahead of the wall clock
  bool verbose = false;        // the engine's info lines too, not only its warnings and errors
};

// The command's summary and options, declared on its command line.
void DescribeDemo(CommandLine& p_line, DemoOptions& p_options);

// 0 when the recording matches what the phone sent; 1 otherwise; 2 for bad options.
int RunDemo(const DemoOptions& p_options);

// Empty when the demo can sing with the microphone (every word of the vocabulary but "none",
// which records nothing to compare); else why not.
std::string DemoMicrophoneProblem(const std::string& p_mic);

}  // namespace Cli
