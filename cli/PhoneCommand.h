// `companion phone`: the app's own flow without its screens. With --pin it pairs through the
// pairing service, checks that the pairing fits the picked console, connects, keeps the pairing
// (encrypted, in the preferences store) once the link is up, follows the console's commands and
// streams the microphone. Without --pin it reconnects with the stored pairing; when that link
// does not come up the pairing is kept (a new PIN pairing of its family replaces it).
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct PhoneOptions {
  std::string pin;           // --pin: the four digits the console shows; empty: the stored pairing
  std::string console;       // --console: XB1, PS4, PS5 or Switch (any case)
  int port = 9050;           // --port: the console's LAN port
  std::string mic = "tone";  // --mic: tone, file:PATH or default
  double seconds = 0;        // --seconds: stop after this long; 0 runs until the console ends the link
  std::string service;       // --service: host:port of the pairing service (default: the pairing.host setting)
  std::string caFile;        // --ca-file: its certificate authority (default: the pairing.ca_file setting)
  bool lowLatency = false;   // --low-latency: the microphone sent every 5 ms
  bool verbose = false;      // --verbose: the engine's info lines too
};

// The command's summary and options, declared on its command line.
void DescribePhone(CommandLine& p_line, PhoneOptions& p_options);

// 0 once the link came up and the stream ended (the console closed it, the time or Ctrl-C /
// SIGTERM); 1 when pairing or the link failed, the link was lost mid-stream, or a new pairing
// could not be kept; 2 for bad options.
int RunPhone(const PhoneOptions& p_options);

}  // namespace Cli
