// `companion run`: the app itself, from "SplashScene", in a portrait, resizable window when a
// display exists (headless otherwise or with --headless), with this machine's microphone and
// sound output when it has them. Its log goes to run.log in the user's log folder (cli/CommandLog.h).
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct RunOptions {
  std::string service;   // host:port of the pairing service (else the pairing.host setting)
  std::string caFile;    // its certificate authority (else the pairing.ca_file setting)
  std::string mic;       // the microphone word (else the audio.microphone setting)
  int port = 0;          // the console's LAN port (else the link.port setting)
  std::string language;  // a language name (else the machine's language)
  std::string scene;     // the scene to open after the splash's set-up
  std::string console;   // with --scene: the console picked before it
  std::string size = "540x960";
  bool headless = false;
  bool fullscreen = false;  // the whole display (the default on a phone's)
  bool lowLatency = false;  // the microphone sent every 5 ms (else the audio.send_period_ms setting)
  double seconds = 0;       // 0: until the window closes or a signal arrives
};

void DescribeRun(CommandLine& p_line, RunOptions& p_options);
// 0 when the app ended as asked (window closed, Ctrl-C, SIGTERM, the app quit, --seconds); 1 when
// it could not start.
int RunApp(const RunOptions& p_options);

}  // namespace Cli
