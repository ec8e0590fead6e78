// What the console-game simulator pretends to be (platform, port, admission code and keys) and
// what it does with each phone that connects (label, colour, the MIC_ON / MIC_OFF schedule).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/LiteNetNetMessageAssign.h"

namespace ConsoleSim {

enum class Platform { XB1, PS4, PS5, Switch };

// "XB1", "PS4", "PS5", "Switch": the names the phone compares with a pairing's platform text.
std::string_view PlatformName(Platform p_platform);
std::optional<Platform> ParsePlatform(std::string_view p_name);
// Only the XB1 link is sealed; the others run in clear.
inline bool IsSealed(Platform p_platform) { return p_platform == Platform::XB1; }

using Color = Haldor::LiteNetNetworking::Color;

// What ASSIGN gives one phone.
struct PlayerLook {
  std::string label;
  Color color;
};

// The look of seat p_seat (1-based): p_players[seat - 1] when given, else "Player N" with a
// colour of the built-in palette.
PlayerLook LookForSeat(const std::vector<PlayerLook>& p_players, int p_seat);

// When each message goes to a phone, in seconds after it connected. ASSIGN (then
// CALIBRATION_NEW) always precede MIC_ON: a MIC_ON due earlier waits for them.
struct Schedule {
  double assignAfter = 0.2;
  double micOnAfter = 0.5;
  std::optional<double> micOffAfter;         // none: the microphone stays on until the end
  std::optional<float> calibration = 0.12f;  // CALIBRATION_NEW value; none: not sent
};

struct ConsoleSimOptions {
  Platform platform = Platform::XB1;
  int port = 9050;  // 0: any free port (tests)
  // Code mode: the connection code, and the two Base64 keys of a sealed (XB1) link. When the
  // code is empty the simulator registers with the pairing service instead (the "pairing.host"
  // and "pairing.ca_file" settings say where it is and whom to trust).
  std::string code;
  std::string encKey;
  std::string authKey;
  // Pairing-service mode: what the registration posts.
  std::string titleId = "CONSOLESIM";
  // The address the phone is told to connect to. Empty: this machine's address on the interface
  // that reaches the pairing service (127.0.0.1 when the service is on loopback); "auto": the
  // last IPv4 address of the machine's listing.
  std::string localIp = "127.0.0.1";
  double registrationTimeout = 30;  // seconds without an answer before giving up
  // How long the service's PINs last (its --pin-lifetime): an unused PIN that lapses is renewed.
  double pinLifetime = 300;

  Schedule schedule;
  std::vector<PlayerLook> players;  // seat looks; missing seats get the defaults
  int maxPhones = 4;                // connected phones at once; more are refused
  // Frequency of a test tone the phones are expected to stream; 0: no in-band check.
  double toneHz = 0;
  int sampleRate = 48000;  // the rate the phone streams and the WAV files are written at

  // One line per event (connections, messages sent and heard, refusals, progress); never a code,
  // key or PIN. Empty: the lines go to the engine log.
  std::function<void(const std::string&)> log;
};

}  // namespace ConsoleSim
