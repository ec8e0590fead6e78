#include "cli/StreamCommand.h"

#include <unistd.h>

#include <iostream>
#include <optional>

#include "cli/AppStorage.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Interrupt.h"
#include "cli/LowLatency.h"
#include "cli/PhoneSession.h"
#include "cli/Secrets.h"
#include "cli/StreamLoop.h"
#include "pairing/Responses.h"
#include "platform/crypto/Base64.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetEndPoint.h"

namespace Cli {
namespace {

// Checks the decoded length, not the text's: 32 bytes are the 256 bits of a key. Text that does
// not decode is refused too.
bool IsKey(const std::string& p_base64) {
  const auto key = Crypto::Base64Decode(p_base64);
  return key && key->size() == 32;
}

// Why the options cannot work, or empty.
std::string Problem(const StreamOptions& p_options) {
  // The checks stop at the first problem, so the user is told of one at a time.
  if (!Net::NetEndPoint::Parse(p_options.host, p_options.port)) return "--host must be a numeric IP address";
  if (p_options.port <= 0 || p_options.port > 65535) return "--port must be 1 to 65535";
  if (p_options.code.empty()) return "--code is required (or COMPANION_CODE in --keys-file or the environment)";
  if (!ConsoleOfPlatform(p_options.platform)) return "--platform must be XB1, PS4, PS5 or Switch";
  if (std::string problem = Devices::MicrophoneChoiceProblem(p_options.mic); !problem.empty()) {
    return "--mic: " + problem;
  }
  // The other platforms may leave the keys empty, and whatever is given for them is not checked
  // here.
  if (p_options.platform == "XB1" && (!IsKey(p_options.encKey) || !IsKey(p_options.authKey))) {
    return "XB1 needs --enc-key and --auth-key, each the Base64 of 32 bytes";
  }
  return {};
}

}  // namespace

int RunStream(const StreamOptions& p_givenOptions) {
  StreamOptions p_options = p_givenOptions;
  std::vector<std::string> sources;
  if (const Engine::Outcome filled =
          FillSecrets(p_options.keysFile, {&p_options.code, &p_options.encKey, &p_options.authKey}, &sources);
      !filled) {
    return Fail(kUsageError, filled.reason());
  }
  for (const auto& source : sources) std::cout << "using " << source << std::endl;
  if (const std::string problem = Problem(p_options); !problem.empty()) return Fail(kUsageError, problem);
  UseLowLatency(p_options.lowLatency);
  Engine::RuntimeOptions runtimeOptions;
  runtimeOptions.prefs = OpenPreferences(DataDir());
  Engine::Runtime runtime(std::move(runtimeOptions));
  Engine::Application::targetFrameRate(60);
  ConsoleLines lines(::isatty(STDOUT_FILENO) == 1);
  PhoneSession phone(p_options.port);
  phone.print = [&](const std::string& p_line) { lines.Step(p_line); };
  if (!phone.UseMicrophone(p_options.mic)) return Fail(kFailed, "the microphone " + p_options.mic + " cannot be used");
  InterruptGuard interrupt;

  Haldor::Companion::CompanionConnectResponse pairing;
  pairing.success = true;
  Haldor::Companion::CompanionConnectResult result;
  result.code = p_options.code;
  result.gameLocalIp = p_options.host;
  result.encKey = p_options.encKey;
  result.authKey = p_options.authKey;
  result.platform = p_options.platform;
  pairing.Result = result;
  phone.Connect(pairing, *ConsoleOfPlatform(p_options.platform));

  const StreamEnd end = StreamUntilDone(runtime, phone, lines, p_options.seconds, false);
  PrintSummary(lines, phone, end);
  const auto& stats = phone.stats();
  if (!stats.linkUp) {
    return Fail(kFailed,
                "no link with the console at " + p_options.host + ":" + std::to_string(p_options.port) +
                    (end.linkDown && !end.why.empty() ? ": " + end.why : std::string()),
                "check the address, the port and the code of the pairing");
  }
  if (end.linkLost) return Fail(kFailed, "the link with the console was lost: " + end.why);
  // A wrong encryption key still opens about one message in 256 with a valid padding, into a
  // type byte the link does not know: such a message was not opened either.
  const long long opened = stats.messagesReceived - (phone.game ? phone.game->UnexpectedMessages() : 0);
  if (p_options.platform == "XB1" && opened <= 0) {
    return Fail(kFailed, "no message of the console could be opened",
                "--enc-key and --auth-key must be the keys of the console's pairing");
  }
  return kSucceeded;
}

void DescribeStream(CommandLine& p_line, StreamOptions& p_options) {
  p_line.Summary("Stream the microphone straight to a console with a pairing answer given here (no pairing service)")
      .Address("--host", p_options.host, "The console's numeric IP address")
      .Required()
      .Whole("--port", p_options.port, 1, 65535, "The console's LAN port")
      .Required()
      .Text("--code", p_options.code,
            "The connection code of the pairing (or COMPANION_CODE in --keys-file or the environment)")
      .Console("--platform", p_options.platform, "XB1, PS4, PS5 or Switch")
      .Required()
      .Text("--enc-key", p_options.encKey, "Base64 of the 256-bit encryption key (XB1)")
      .Text("--auth-key", p_options.authKey, "Base64 of the 256-bit authentication key (XB1)")
      .Text("--keys-file", p_options.keysFile,
            "File of COMPANION_CODE=, COMPANION_ENC_KEY=, COMPANION_AUTH_KEY= lines (mode 0600)")
      .Microphone("--mic", p_options.mic, "default (or sdl), tone, file:PATH (a WAV file, looping) or none")
      .Number("--seconds", p_options.seconds, 0.0, 86400.0,
              "Stop after this long; 0 runs until the console disconnects")
      .Flag("--low-latency", p_options.lowLatency, kLowLatencyHelp);
}

}  // namespace Cli
