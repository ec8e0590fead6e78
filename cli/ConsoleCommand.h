// `companion console`: the console-game simulator in the foreground, on a real clock.
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct ConsoleOptions {
  int port = 9050;               // --port: where phones connect; 0 picks a free port
  std::string platform = "XB1";  // --platform: XB1 (sealed link), PS4, PS5 or Switch (clear)
  // Pairing-service mode (the default when no --code is given): --service host:port of the
  // pairing service (empty: the pairing.host setting) and --ca-file, the authority it uses.
  std::string service;
  std::string caFile;
  std::string titleId = "CONSOLESIM";  // --title-id: posted with the registration
  double pinLifetime = 300;            // --pin-lifetime: how long the service's PINs last
  // --local-ip: the address phones are sent to; empty: the address of the interface that reaches
  // the pairing service; "auto": the last IPv4 address of this machine's listing.
  std::string localIp;
  // Code mode: --code, and for XB1 --enc-key / --auth-key (Base64 of 32 bytes each).
  std::string code;
  std::string encKey;
  std::string authKey;
  // --keys-file: the code and keys from a file only the user can read; the environment
  // (COMPANION_CODE, COMPANION_ENC_KEY, COMPANION_AUTH_KEY) fills what is still missing. The keys
  // are taken from there only in code mode.
  std::string keysFile;
  double seconds = 0;  // --seconds: stop after this long; 0 runs until Ctrl-C
  std::string out;     // --out: the folder for phone-N.wav and report.json; empty: console/last-run in the data folder
  // The schedule, in seconds after each phone connects.
  double assignAfter = 0.2;    // --assign-after
  double micOnAfter = 0.5;     // --mic-on-after
  double micOffAfter = -1;     // --mic-off-after: negative keeps the microphone on until the end
  float calibration = 0.12f;   // --calibration: the CALIBRATION_NEW value
  bool noCalibration = false;  // --no-calibration: send no CALIBRATION_NEW
  std::string labels;          // --labels: "Anna,Ben": the seats' labels (default Player 1, Player 2, ...)
  int maxPhones = 4;           // --max-phones
  double toneHz = 0;           // --tone-hz: check the stream against a test tone of this frequency
  // --poll-ms: also poll the network this often between frames (0: once per frame, as a game
  // does). A measurement aid: with 1 the recorded arrival is within a millisecond of the socket's.
  int pollMs = 0;
};

// The command's summary and options, declared on its command line.
void DescribeConsole(CommandLine& p_line, ConsoleOptions& p_options);

// 0 after a clean run (the report written); 1 when the simulator cannot start, the pairing
// fails or the report cannot be written; 2 for a bad option.
int RunConsole(const ConsoleOptions& p_options);

}  // namespace Cli
