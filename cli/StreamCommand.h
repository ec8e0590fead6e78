// `companion stream`: the phone's link straight to a console with a pairing answer given on the
// command line, skipping the pairing service (the troubleshooting path when it is unreachable).
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct StreamOptions {
  std::string host;      // --host: the console's numeric IP address
  int port = 0;          // --port: the console's LAN port
  std::string code;      // --code: the connection code
  std::string platform;  // --platform: XB1, PS4, PS5 or Switch
  std::string encKey;    // --enc-key: Base64 of the 256-bit encryption key (XB1)
  std::string authKey;   // --auth-key: Base64 of the 256-bit authentication key (XB1)
  // --keys-file: code and keys from a file only the user can read; the environment
  // (COMPANION_CODE, COMPANION_ENC_KEY, COMPANION_AUTH_KEY) fills what is still missing.
  std::string keysFile;
  std::string mic = "tone";  // --mic: default (or sdl), tone, file:PATH or none
  bool lowLatency = false;   // --low-latency: the microphone sent every 5 ms
  double seconds = 0;        // --seconds: stop after this long; 0 runs until the console disconnects
};

// The command's summary and options, declared on its command line.
void DescribeStream(CommandLine& p_line, StreamOptions& p_options);

// 0 after the console closed the link or the time ran out; 1 when the link never came up, was
// lost mid-stream, carried nothing that could be opened (XB1 keys that are not the console's)
// or the microphone cannot be used; 2 for bad options (with a line saying which).
int RunStream(const StreamOptions& p_options);

}  // namespace Cli
