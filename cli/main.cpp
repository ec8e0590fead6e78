// The companion executable: the app and the tools beside it, one subcommand each. The command
// line's policy lives here: every option is checked before any work starts, a wrong command line
// exits 2 with "companion: error: ..." on stderr (the parser's own errors too), a job that
// fails exits 1, and the engine's info lines stay off the console unless --verbose.
#include <arpa/inet.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>

#include "cli/CommandOutput.h"
#include "cli/ConsoleCommand.h"
#include "cli/Demo.h"
#include "cli/PairingServiceCommand.h"
#include "cli/PhoneCommand.h"
#include "cli/StreamCommand.h"
#include "cli/UdpRelayCommand.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/BuildInfo.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TempFolders.h"

namespace {

constexpr const char* kConsoles[] = {"XB1", "PS4", "PS5", "Switch"};

bool EqualsIgnoringCase(std::string_view p_a, std::string_view p_b) {
  return std::equal(p_a.begin(), p_a.end(), p_b.begin(), p_b.end(), [](char p_x, char p_y) {
    return std::tolower(static_cast<unsigned char>(p_x)) == std::tolower(static_cast<unsigned char>(p_y));
  });
}

std::string NumberText(double p_value) {
  std::ostringstream text;
  text << p_value;
  return text.str();
}

// The whole text as a finite number, or nothing.
std::optional<double> ParseNumber(const std::string& p_text) {
  double value = 0;
  const char* end = p_text.data() + p_text.size();
  const auto [stop, error] = std::from_chars(p_text.data(), end, value);
  if (p_text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A number within p_lowest … p_highest: "abc is not a number", "5000 is not within 0.5 to 3600".
CLI::Validator Number(double p_lowest, double p_highest) {
  return CLI::Validator(
      [=](std::string& p_value) -> std::string {
        const auto number = ParseNumber(p_value);
        if (!number) return p_value + " is not a number";
        if (*number < p_lowest || *number > p_highest) {
          return p_value + " is not within " + NumberText(p_lowest) + " to " + NumberText(p_highest);
        }
        return {};
      },
      "NUMBER");
}

CLI::Validator AnyNumber() { return Number(-1e12, 1e12); }

// A whole number within the range; "1.5 is not a whole number".
CLI::Validator WholeNumber(long p_lowest, long p_highest) {
  return CLI::Validator(
      [=](std::string& p_value) -> std::string {
        const auto number = ParseNumber(p_value);
        if (!number) return p_value + " is not a number";
        if (*number != std::floor(*number)) return p_value + " is not a whole number";
        if (*number < static_cast<double>(p_lowest) || *number > static_cast<double>(p_highest)) {
          return p_value + " is not within " + std::to_string(p_lowest) + " to " + std::to_string(p_highest);
        }
        p_value = std::to_string(static_cast<long>(*number));  // "8443.0" is read as 8443
        return {};
      },
      "INTEGER");
}

// A console name in any case, written back as the system spells it ("xb1" is XB1).
CLI::Validator ConsoleName() {
  return CLI::Validator(
      [](std::string& p_value) -> std::string {
        for (const char* name : kConsoles) {
          if (EqualsIgnoringCase(p_value, name)) {
            p_value = name;
            return {};
          }
        }
        return p_value + " is not a console: XB1, PS4, PS5 or Switch";
      },
      "XB1|PS4|PS5|Switch");
}

bool IsAddress(const std::string& p_text) {
  unsigned char bytes[16];
  return ::inet_pton(AF_INET, p_text.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, p_text.c_str(), bytes) == 1;
}

// A numeric IP address (or, with p_auto, the word "auto").
CLI::Validator Address(bool p_auto) {
  return CLI::Validator(
      [=](std::string& p_value) -> std::string {
        if (IsAddress(p_value) || (p_auto && p_value == "auto")) return {};
        return p_value + " is not a numeric IP address" + (p_auto ? " (or auto)" : "");
      },
      p_auto ? "ADDRESS|auto" : "ADDRESS");
}

// One of the microphone words: default (sdl), tone, file:PATH (a WAV file), none.
CLI::Validator MicrophoneChoice() {
  return CLI::Validator([](std::string& p_value) { return Devices::MicrophoneChoiceProblem(p_value); },
                        "default|tone|file:PATH|none");
}

// The demo's microphone: the vocabulary but "none"; a WAV file's path alone is file:PATH.
CLI::Validator DemoMicrophone() {
  return CLI::Validator(
      [](std::string& p_value) -> std::string {
        std::error_code error;
        if (!p_value.starts_with("file:") && std::filesystem::is_regular_file(p_value, error)) {
          p_value = "file:" + p_value;
        }
        return Cli::DemoMicrophoneProblem(p_value);
      },
      "file:PATH|tone|default");
}

CLI::Validator ExistingFile() {
  return CLI::Validator(
      [](std::string& p_value) -> std::string {
        std::error_code error;
        if (!std::filesystem::exists(p_value, error)) return "no such file " + p_value;
        if (!std::filesystem::is_regular_file(p_value, error)) return p_value + " is not a file";
        return {};
      },
      "FILE");
}

// The parser's message as one of ours: lower case first, as every other error line.
std::string ParserMessage(const CLI::App& p_app, const CLI::Error& p_error) {
  std::string text = p_error.what();
  if (text == "A subcommand is required") {
    for (const std::string& word : p_app.remaining()) {
      if (!word.starts_with("-")) return "there is no command \"" + word + "\"";
    }
    return "a command is required";
  }
  if (!text.empty() && !text.starts_with("--")) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

// The deepest subcommand the parser got to, for the hint.
const CLI::App* CommandBeingParsed(const CLI::App& p_app) {
  for (const CLI::App* command : p_app.get_subcommands()) {
    if (command->parsed()) return command;
  }
  return nullptr;
}

struct Commands {
  CLI::App* demo = nullptr;
  CLI::App* pairing = nullptr;
  CLI::App* stream = nullptr;
  CLI::App* console = nullptr;
  CLI::App* phone = nullptr;
  CLI::App* relay = nullptr;
  CLI::App* help = nullptr;
};

void AddDemo(CLI::App& p_app, Cli::DemoOptions& p_demo, Commands& p_commands) {
  CLI::App* demo = p_app.add_subcommand(
      "demo", "Pairing and streaming end to end on loopback: pairing service, console simulator and the phone");
  demo->add_option("--seconds", p_demo.seconds, "Seconds of streaming")
      ->check(Number(0.5, 3600.0))
      ->capture_default_str();
  demo->add_option("--platform", p_demo.platform, "The simulated console: XB1 (sealed link), PS4, PS5 or Switch")
      ->transform(ConsoleName())
      ->capture_default_str();
  demo->add_option("--out", p_demo.out, "Folder for the console's recording and report (default: not kept)");
  demo->add_option("--mic", p_demo.mic,
                   "file:PATH (a WAV file the phone sings; default: the bundled voice), tone or default")
      ->transform(DemoMicrophone());
  demo->add_flag("--fast", p_demo.fast, "Run app time ahead of the wall clock");
  p_commands.demo = demo;
}

void AddPairingService(CLI::App& p_app, Cli::PairingServiceOptions& p_pairing, Commands& p_commands) {
  CLI::App* pairing = p_app.add_subcommand(
      "pairing-service", "Run the development pairing service (HTTPS, its own certificate authority)");
  pairing->add_option("--host", p_pairing.host, "Address to listen on")->capture_default_str();
  pairing->add_option("--port", p_pairing.port, "Port to listen on; 0 picks a free one")
      ->transform(WholeNumber(0, 65535))
      ->capture_default_str();
  pairing->add_option("--cert-dir", p_pairing.certDir,
                      "Folder for the generated ca.pem that clients must trust (default: a temporary folder)");
  pairing->add_option("--seconds", p_pairing.seconds, "Stop after this long; 0 runs until Ctrl-C")
      ->check(Number(0.0, 86400.0))
      ->capture_default_str();
  pairing
      ->add_option("--fault", p_pairing.fault,
                   "Answer every request with a fault: none, maintenance, forbidden, not-found, server-error, "
                   "empty-body, malformed-json, bad-base64-result, bad-json-result, no-answer, redirect-to-http")
      ->capture_default_str();
  pairing
      ->add_option("--certificate", p_pairing.certificate,
                   "Serve a certificate clients must refuse: none, self-signed, expired, wrong-host")
      ->capture_default_str();
  pairing->add_option("--pin-lifetime", p_pairing.pinLifetime, "Seconds a PIN stays valid")
      ->check(Number(1.0, 86400.0))
      ->capture_default_str();
  p_commands.pairing = pairing;
}

void AddStream(CLI::App& p_app, Cli::StreamOptions& p_stream, Commands& p_commands) {
  CLI::App* stream = p_app.add_subcommand(
      "stream", "Stream the microphone straight to a console with a pairing answer given here (no pairing service)");
  stream->add_option("--host", p_stream.host, "The console's numeric IP address")->required()->check(Address(false));
  stream->add_option("--port", p_stream.port, "The console's LAN port")->required()->transform(WholeNumber(1, 65535));
  stream->add_option("--code", p_stream.code,
                     "The connection code of the pairing (or COMPANION_CODE in --keys-file or the environment)");
  stream->add_option("--platform", p_stream.platform, "XB1, PS4, PS5 or Switch")->required()->transform(ConsoleName());
  stream->add_option("--enc-key", p_stream.encKey, "Base64 of the 256-bit encryption key (XB1)");
  stream->add_option("--auth-key", p_stream.authKey, "Base64 of the 256-bit authentication key (XB1)");
  stream->add_option("--keys-file", p_stream.keysFile,
                     "File of COMPANION_CODE=, COMPANION_ENC_KEY=, COMPANION_AUTH_KEY= lines (mode 0600)");
  stream->add_option("--mic", p_stream.mic, "default (or sdl), tone, file:PATH (a WAV file, looping) or none")
      ->check(MicrophoneChoice())
      ->capture_default_str();
  stream->add_option("--seconds", p_stream.seconds, "Stop after this long; 0 runs until the console disconnects")
      ->check(Number(0.0, 86400.0))
      ->capture_default_str();
  p_commands.stream = stream;
}

void AddConsole(CLI::App& p_app, Cli::ConsoleOptions& p_console, Commands& p_commands) {
  CLI::App* console = p_app.add_subcommand(
      "console", "Simulate a console game: admit phones, drive the microphone, record what they send");
  console->add_option("--port", p_console.port, "Port phones connect to; 0 picks a free one")
      ->transform(WholeNumber(0, 65535))
      ->capture_default_str();
  console->add_option("--platform", p_console.platform, "XB1 (sealed link), PS4, PS5 or Switch")
      ->transform(ConsoleName())
      ->capture_default_str();
  console->add_option("--service", p_console.service,
                      "host:port of the pairing service to register with (default: the pairing.host setting)");
  console->add_option("--ca-file", p_console.caFile, "Certificate authority of the pairing service (PEM)")
      ->check(ExistingFile());
  console->add_option("--title-id", p_console.titleId, "Title posted with the registration")->capture_default_str();
  console->add_option("--local-ip", p_console.localIp, "Address phones are sent to; auto: this machine's")
      ->check(Address(true))
      ->capture_default_str();
  console->add_option("--code", p_console.code, "Connection code (instead of registering with a service)");
  console->add_option("--enc-key", p_console.encKey, "Base64 of the 256-bit encryption key (XB1, with --code)");
  console->add_option("--auth-key", p_console.authKey, "Base64 of the 256-bit authentication key (XB1, with --code)");
  console->add_option("--keys-file", p_console.keysFile,
                      "File of COMPANION_CODE=, COMPANION_ENC_KEY=, COMPANION_AUTH_KEY= lines (mode 0600)");
  console->add_option("--seconds", p_console.seconds, "Stop after this long; 0 runs until Ctrl-C")
      ->check(Number(0.0, 86400.0))
      ->capture_default_str();
  console->add_option("--out", p_console.out, "Folder for phone-N.wav and report.json")->required();
  console->add_option("--assign-after", p_console.assignAfter, "Seconds after a phone connects to send ASSIGN")
      ->check(Number(0.0, 3600.0))
      ->capture_default_str();
  console->add_option("--mic-on-after", p_console.micOnAfter, "Seconds after a phone connects to send MIC_ON")
      ->check(Number(0.0, 3600.0))
      ->capture_default_str();
  console
      ->add_option("--mic-off-after", p_console.micOffAfter,
                   "Seconds after a phone connects to send MIC_OFF; negative keeps the microphone on")
      ->check(AnyNumber())
      ->capture_default_str();
  console->add_option("--calibration", p_console.calibration, "The CALIBRATION_NEW value")
      ->check(AnyNumber())
      ->capture_default_str();
  console->add_flag("--no-calibration", p_console.noCalibration, "Send no CALIBRATION_NEW");
  console->add_option("--labels", p_console.labels, "Comma-separated seat labels (default Player 1, Player 2, ...)");
  console->add_option("--max-phones", p_console.maxPhones, "Phones connected at once")
      ->transform(WholeNumber(1, 64))
      ->capture_default_str();
  console->add_option("--tone-hz", p_console.toneHz, "Check the stream against a test tone of this frequency")
      ->check(Number(0.0, 24000.0))
      ->capture_default_str();
  p_commands.console = console;
}

void AddPhone(CLI::App& p_app, Cli::PhoneOptions& p_phone, Commands& p_commands) {
  CLI::App* phone = p_app.add_subcommand(
      "phone", "The phone: pair by PIN through the pairing service (or reconnect with the stored pairing) and stream");
  phone->add_option("--console", p_phone.console, "The console the game runs on: XB1, PS4, PS5 or Switch")
      ->required()
      ->transform(ConsoleName());
  phone->add_option("--pin", p_phone.pin, "The PIN the console shows; without it: the stored pairing");
  phone->add_option("--port", p_phone.port, "The console's LAN port")
      ->transform(WholeNumber(1, 65535))
      ->capture_default_str();
  phone->add_option("--mic", p_phone.mic, "default (or sdl), tone, file:PATH (a WAV file, looping) or none")
      ->check(MicrophoneChoice())
      ->capture_default_str();
  phone->add_option("--seconds", p_phone.seconds, "Stop after this long; 0 runs until the console ends the link")
      ->check(Number(0.0, 86400.0))
      ->capture_default_str();
  phone->add_option("--service", p_phone.service,
                    "host:port of the pairing service (default: the pairing.host setting)");
  phone->add_option("--ca-file", p_phone.caFile, "Certificate authority of the pairing service (PEM)")
      ->check(ExistingFile());
  p_commands.phone = phone;
}

void AddUdpRelay(CLI::App& p_app, Cli::UdpRelayOptions& p_relay, Commands& p_commands) {
  CLI::App* relay = p_app.add_subcommand(
      "udp-relay",
      "Relay UDP on loopback between phones and a console, dropping, duplicating, reordering and delaying");
  auto& knobs = p_relay.relay;
  relay->add_option("--listen", knobs.listenPort, "Port phones send to; 0 picks a free one")
      ->transform(WholeNumber(0, 65535))
      ->capture_default_str();
  relay->add_option("--to-host", knobs.targetHost, "The console's numeric IPv4 address")->capture_default_str();
  relay->add_option("--to-port", knobs.targetPort, "The console's port")->required()->transform(WholeNumber(1, 65535));
  relay->add_option("--loss", knobs.loss, "Share of datagrams dropped (0..1)")
      ->check(Number(0.0, 1.0))
      ->capture_default_str();
  relay->add_option("--duplicate", knobs.duplicate, "Share of datagrams sent twice (0..1)")
      ->check(Number(0.0, 1.0))
      ->capture_default_str();
  relay->add_option("--reorder", knobs.reorder, "Share of datagrams held back so later ones overtake (0..1)")
      ->check(Number(0.0, 1.0))
      ->capture_default_str();
  relay->add_option("--reorder-ms", knobs.reorderMs, "How long a reordered datagram is held back")
      ->check(Number(0.0, 10000.0))
      ->capture_default_str();
  relay->add_option("--delay-ms", knobs.delayMs, "Fixed delay of every datagram")
      ->check(Number(0.0, 10000.0))
      ->capture_default_str();
  relay->add_option("--jitter-ms", knobs.jitterMs, "Random extra delay, up to this")
      ->check(Number(0.0, 10000.0))
      ->capture_default_str();
  relay->add_option("--seed", knobs.seed, "Seed of the fault choices")
      ->transform(WholeNumber(0, std::numeric_limits<long>::max()))
      ->capture_default_str();
  relay->add_option("--seconds", p_relay.seconds, "Stop after this long; 0 runs until Ctrl-C")
      ->check(Number(0.0, 86400.0))
      ->capture_default_str();
  p_commands.relay = relay;
}

// `companion help [COMMAND]`: the commands, or one command's options.
int PrintHelp(const CLI::App& p_app, const std::string& p_topic) {
  // The app's own help would describe the command being run, `help` itself.
  if (p_topic.empty()) {
    std::cout << p_app.get_formatter()->make_help(&p_app, p_app.get_name(), CLI::AppFormatMode::Normal);
    return Cli::kSucceeded;
  }
  for (const CLI::App* command : p_app.get_subcommands({})) {
    if (command->get_name() == p_topic) {
      std::cout << command->help(p_app.get_name());
      return Cli::kSucceeded;
    }
  }
  return Cli::Fail(Cli::kUsageError, "there is no command \"" + p_topic + "\"", "companion help lists the commands");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Phone companion for console karaoke games: a wireless microphone on the local network."};
  app.name("companion");
  app.require_subcommand(1);
  // Options the commands share are taken before or after the command's name.
  app.fallthrough();
  app.set_version_flag("--version", std::string("companion ") + std::string(Engine::BuildInfo::Version()) +
                                        " (revision " + std::string(Engine::BuildInfo::Revision()) + ")");
  std::string settingsFile;
  app.add_option("--settings", settingsFile, "Settings file (TOML); default: the user's config folder")
      ->check(ExistingFile());
  bool verbose = false;
  app.add_flag("--verbose", verbose, "Also print the engine's info lines");
  std::string dataDir;
  app.add_option("--data", dataDir,
                 "Folder for the stored pairing and preferences; default: the storage.data_dir setting, else "
                 "$XDG_DATA_HOME/companion");

  Commands commands;
  Cli::DemoOptions demo;
  AddDemo(app, demo, commands);
  Cli::PairingServiceOptions pairing;
  AddPairingService(app, pairing, commands);
  Cli::StreamOptions stream;
  AddStream(app, stream, commands);
  Cli::ConsoleOptions console;
  AddConsole(app, console, commands);
  Cli::PhoneOptions phone;
  AddPhone(app, phone, commands);
  Cli::UdpRelayOptions relay;
  AddUdpRelay(app, relay, commands);
  std::string helpTopic;
  commands.help = app.add_subcommand("help", "Print the commands, or the options of one");
  commands.help->add_option("command", helpTopic, "The command to describe");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    const CLI::App* command = CommandBeingParsed(app);
    const std::string name = command ? command->get_name() : std::string();
    const std::string hint = name.empty() || name == "help" ? "companion help lists the commands"
                                                            : "companion help " + name + " lists its options";
    return Cli::Fail(Cli::kUsageError, ParserMessage(app, e), hint);
  }
  if (commands.help->parsed()) return PrintHelp(app, helpTopic);

  Cli::SetVerbose(verbose);
  Engine::TempFolders::RemoveStaleFolders();
  Engine::Settings::LoadFile(settingsFile.empty() ? Engine::Settings::DefaultPath()
                                                  : std::filesystem::path(settingsFile));
  if (!dataDir.empty()) Engine::Paths::OverrideUserDataDir(dataDir);
  demo.verbose = verbose;
  if (commands.demo->parsed()) return Cli::RunDemo(demo);
  if (commands.pairing->parsed()) return Cli::RunPairingService(pairing);
  if (commands.stream->parsed()) return Cli::RunStream(stream);
  if (commands.console->parsed()) return Cli::RunConsole(console);
  if (commands.phone->parsed()) return Cli::RunPhone(phone);
  if (commands.relay->parsed()) return Cli::RunUdpRelay(relay);
  return Cli::kSucceeded;
}
