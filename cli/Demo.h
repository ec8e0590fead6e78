// `companion demo`: the app's core end to end on loopback — the development pairing service, the
// console-game simulator, and the phone pairing by PIN and streaming a bundled recording.
#pragma once

#include <string>

namespace Cli {

struct DemoOptions {
  double seconds = 10.0;       // of streaming
  std::string platform = "XB1";
  std::string out;             // where the console's recording and report go (default: not kept)
  std::string mic;             // a WAV file (default: the bundled voice)
  bool fast = false;           // app time ahead of the wall clock
  bool verbose = false;        // the engine's info lines too, not only its warnings and errors
};

// 0 when the recording matches what the phone captured; 1 otherwise.
int RunDemo(const DemoOptions& p_options);

}  // namespace Cli
