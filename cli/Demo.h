// `companion demo`: the app end to end on loopback — the development pairing service, the
// console-game simulator, and the app through its own screens (in a window when there is a
// display, headless otherwise): the console chosen, the PIN typed on its keypad, the in-game
// screen streaming a bundled recording. `--core` runs the same without the screens.
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct DemoOptions {
  double seconds = 10.0;  // of streaming
  std::string platform = "XB1";
  std::string out;               // where the console's recording and report go (default: not kept)
  std::string mic;               // file:PATH, tone or default (default: the bundled voice's file)
  bool fast = false;             // app time ahead of the wall clock
  bool verbose = false;          // the engine's info lines too, not only its warnings and errors
  bool headless = false;         // no window even when there is a display
  bool fresh = false;            // start from an empty store: no stored pairing, a new console
  bool core = false;             // the pairing and the stream without the screens
  int phones = 1;                // app processes against the one console
  std::string size = "540x960";  // the window's, and the screen pictures', size
};

// The command's summary and options, declared on its command line.
void DescribeDemo(CommandLine& p_line, DemoOptions& p_options);

// 0 when the recording matches what the phone sent; 1 otherwise; 2 for bad options.
int RunDemo(const DemoOptions& p_options);
// The core path: the phone's pairing client and link without the screens.
int RunCoreDemo(const DemoOptions& p_options);

// Empty when the demo can sing with the microphone (every word of the vocabulary but "none",
// which records nothing to compare); else why not.
std::string DemoMicrophoneProblem(const std::string& p_mic);

}  // namespace Cli
