// The companion executable: the app and the tools beside it, one subcommand each.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "cli/ConsoleCommand.h"
#include "cli/Demo.h"
#include "cli/PairingServiceCommand.h"
#include "cli/PhoneCommand.h"
#include "cli/StreamCommand.h"
#include "platform/engine/Paths.h"
#include "cli/UdpRelayCommand.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TempFolders.h"

int main(int argc, char** argv) {
  CLI::App app{"Phone companion for console karaoke games: a wireless microphone on the local network."};
  app.require_subcommand(1);
  std::string settingsFile;
  app.add_option("--settings", settingsFile, "Settings file (TOML); default: the user's config folder")
      ->check(CLI::ExistingFile);
  std::string dataDir;
  app.add_option("--data", dataDir,
                 "Folder for the stored pairing and preferences; default: the storage.data_dir setting, else "
                 "$XDG_DATA_HOME/companion");

  Cli::DemoOptions demo;
  CLI::App* demoCommand = app.add_subcommand(
      "demo", "Pairing and streaming end to end on loopback: pairing service, console simulator and the phone");
  demoCommand->add_option("--seconds", demo.seconds, "Seconds of streaming")
      ->check(CLI::Range(0.5, 3600.0))
      ->capture_default_str();
  demoCommand->add_option("--platform", demo.platform, "The simulated console: XB1 (sealed link), PS4, PS5 or Switch")
      ->check(CLI::IsMember({"XB1", "PS4", "PS5", "Switch"}))
      ->capture_default_str();
  demoCommand->add_option("--out", demo.out, "Folder for the console's recording and report (default: a temporary one)");
  demoCommand->add_option("--mic", demo.mic, "WAV file the phone sings (default: the bundled voice)")
      ->check(CLI::ExistingFile);
  demoCommand->add_flag("--fast", demo.fast, "Run app time ahead of the wall clock");
  demoCommand->add_flag("--verbose", demo.verbose, "Also print the engine's info lines");

  Cli::PairingServiceOptions pairing;
  CLI::App* pairingCommand =
      app.add_subcommand("pairing-service", "Run the development pairing service (HTTPS, its own certificate authority)");
  pairingCommand->add_option("--host", pairing.host, "Address to listen on")->capture_default_str();
  pairingCommand->add_option("--port", pairing.port, "Port to listen on; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  pairingCommand->add_option("--cert-dir", pairing.certDir,
                             "Folder for the generated ca.pem that clients must trust (default: a temporary folder)");
  pairingCommand->add_option("--seconds", pairing.seconds, "Stop after this long; 0 runs until Ctrl-C")
      ->check(CLI::Range(0.0, 86400.0))
      ->capture_default_str();
  pairingCommand
      ->add_option("--fault", pairing.fault,
                   "Answer every request with a fault: none, maintenance, forbidden, not-found, server-error, "
                   "empty-body, malformed-json, bad-base64-result, bad-json-result, no-answer, redirect-to-http")
      ->capture_default_str();
  pairingCommand
      ->add_option("--certificate", pairing.certificate,
                   "Serve a certificate clients must refuse: none, self-signed, expired, wrong-host")
      ->capture_default_str();
  pairingCommand->add_option("--pin-lifetime", pairing.pinLifetime, "Seconds a PIN stays valid")
      ->check(CLI::Range(1.0, 86400.0))
      ->capture_default_str();

  Cli::StreamOptions stream;
  CLI::App* streamCommand = app.add_subcommand(
      "stream", "Stream the microphone straight to a console with a pairing answer given here (no pairing service)");
  streamCommand->add_option("--host", stream.host, "The console's numeric IP address")->required();
  streamCommand->add_option("--port", stream.port, "The console's LAN port")->required()->check(CLI::Range(1, 65535));
  streamCommand->add_option("--code", stream.code,
                            "The connection code of the pairing (or COMPANION_CODE in --keys-file or the environment)");
  streamCommand->add_option("--platform", stream.platform, "XB1, PS4, PS5 or Switch")
      ->required()
      ->check(CLI::IsMember({"XB1", "PS4", "PS5", "Switch"}));
  streamCommand->add_option("--enc-key", stream.encKey, "Base64 of the 256-bit encryption key (XB1)");
  streamCommand->add_option("--auth-key", stream.authKey, "Base64 of the 256-bit authentication key (XB1)");
  streamCommand->add_option("--keys-file", stream.keysFile,
                            "File of COMPANION_CODE=, COMPANION_ENC_KEY=, COMPANION_AUTH_KEY= lines (mode 0600)");
  streamCommand->add_option("--mic", stream.mic, "tone, file:PATH (a WAV file, looping) or default")
      ->capture_default_str();
  streamCommand->add_option("--seconds", stream.seconds, "Stop after this long; 0 runs until the console disconnects")
      ->check(CLI::Range(0.0, 86400.0))
      ->capture_default_str();

  Cli::ConsoleOptions console;
  CLI::App* consoleCommand = app.add_subcommand(
      "console", "Simulate a console game: admit phones, drive the microphone, record what they send");
  consoleCommand->add_option("--port", console.port, "Port phones connect to; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  consoleCommand->add_option("--platform", console.platform, "XB1 (sealed link), PS4, PS5 or Switch")
      ->check(CLI::IsMember({"XB1", "PS4", "PS5", "Switch"}))
      ->capture_default_str();
  consoleCommand->add_option("--service", console.service,
                             "host:port of the pairing service to register with (default: the pairing.host setting)");
  consoleCommand->add_option("--ca-file", console.caFile, "Certificate authority of the pairing service (PEM)");
  consoleCommand->add_option("--title-id", console.titleId, "Title posted with the registration")->capture_default_str();
  consoleCommand->add_option("--local-ip", console.localIp, "Address phones are sent to; auto: this machine's")
      ->capture_default_str();
  consoleCommand->add_option("--code", console.code, "Connection code (instead of registering with a service)");
  consoleCommand->add_option("--enc-key", console.encKey, "Base64 of the 256-bit encryption key (XB1, with --code)");
  consoleCommand->add_option("--auth-key", console.authKey, "Base64 of the 256-bit authentication key (XB1, with --code)");
  consoleCommand->add_option("--keys-file", console.keysFile,
                             "File of COMPANION_CODE=, COMPANION_ENC_KEY=, COMPANION_AUTH_KEY= lines (mode 0600)");
  consoleCommand->add_option("--seconds", console.seconds, "Stop after this long; 0 runs until Ctrl-C")
      ->check(CLI::Range(0.0, 86400.0))
      ->capture_default_str();
  consoleCommand->add_option("--out", console.out, "Folder for phone-N.wav and report.json")->required();
  consoleCommand->add_option("--assign-after", console.assignAfter, "Seconds after a phone connects to send ASSIGN")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  consoleCommand->add_option("--mic-on-after", console.micOnAfter, "Seconds after a phone connects to send MIC_ON")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  consoleCommand
      ->add_option("--mic-off-after", console.micOffAfter,
                   "Seconds after a phone connects to send MIC_OFF; negative keeps the microphone on")
      ->capture_default_str();
  consoleCommand->add_option("--calibration", console.calibration, "The CALIBRATION_NEW value")->capture_default_str();
  consoleCommand->add_flag("--no-calibration", console.noCalibration, "Send no CALIBRATION_NEW");
  consoleCommand->add_option("--labels", console.labels, "Comma-separated seat labels (default Player 1, Player 2, ...)");
  consoleCommand->add_option("--max-phones", console.maxPhones, "Phones connected at once")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  consoleCommand->add_option("--tone-hz", console.toneHz, "Check the stream against a test tone of this frequency")
      ->check(CLI::Range(0.0, 24000.0))
      ->capture_default_str();

  Cli::PhoneOptions phone;
  CLI::App* phoneCommand = app.add_subcommand(
      "phone", "The phone: pair by PIN through the pairing service (or reconnect with the stored pairing) and stream");
  phoneCommand->add_option("--console", phone.console, "The console the game runs on: XB1, PS4, PS5 or Switch")
      ->required();
  phoneCommand->add_option("--pin", phone.pin, "The PIN the console shows; without it: the stored pairing");
  phoneCommand->add_option("--port", phone.port, "The console's LAN port")->check(CLI::Range(1, 65535))->capture_default_str();
  phoneCommand->add_option("--mic", phone.mic, "tone, file:PATH (a WAV file, looping) or default")->capture_default_str();
  phoneCommand->add_option("--seconds", phone.seconds, "Stop after this long; 0 runs until the console ends the link")
      ->check(CLI::Range(0.0, 86400.0))
      ->capture_default_str();
  phoneCommand->add_option("--service", phone.service, "host:port of the pairing service (default: the pairing.host setting)");
  phoneCommand->add_option("--ca-file", phone.caFile, "Certificate authority of the pairing service (PEM)");
  phoneCommand->add_flag("--verbose", phone.verbose, "Also print the engine's info lines");

  Cli::UdpRelayOptions relay;
  CLI::App* relayCommand = app.add_subcommand(
      "udp-relay", "Relay UDP on loopback between phones and a console, dropping, duplicating, reordering and delaying");
  relayCommand->add_option("--listen", relay.relay.listenPort, "Port phones send to; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  relayCommand->add_option("--to-host", relay.relay.targetHost, "The console's numeric IPv4 address")->capture_default_str();
  relayCommand->add_option("--to-port", relay.relay.targetPort, "The console's port")->required()->check(CLI::Range(1, 65535));
  relayCommand->add_option("--loss", relay.relay.loss, "Share of datagrams dropped (0..1)")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  relayCommand->add_option("--duplicate", relay.relay.duplicate, "Share of datagrams sent twice (0..1)")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  relayCommand->add_option("--reorder", relay.relay.reorder, "Share of datagrams held back so later ones overtake (0..1)")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  relayCommand->add_option("--reorder-ms", relay.relay.reorderMs, "How long a reordered datagram is held back")
      ->check(CLI::Range(0.0, 10000.0))
      ->capture_default_str();
  relayCommand->add_option("--delay-ms", relay.relay.delayMs, "Fixed delay of every datagram")
      ->check(CLI::Range(0.0, 10000.0))
      ->capture_default_str();
  relayCommand->add_option("--jitter-ms", relay.relay.jitterMs, "Random extra delay, up to this")
      ->check(CLI::Range(0.0, 10000.0))
      ->capture_default_str();
  relayCommand->add_option("--seed", relay.relay.seed, "Seed of the fault choices")->capture_default_str();
  relayCommand->add_option("--seconds", relay.seconds, "Stop after this long; 0 runs until Ctrl-C")
      ->check(CLI::Range(0.0, 86400.0))
      ->capture_default_str();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  Engine::TempFolders::RemoveStaleFolders();
  Engine::Settings::LoadFile(settingsFile.empty() ? Engine::Settings::DefaultPath() : std::filesystem::path(settingsFile));
  if (!dataDir.empty()) Engine::Paths::OverrideUserDataDir(dataDir);
  if (demoCommand->parsed()) return Cli::RunDemo(demo);
  if (pairingCommand->parsed()) return Cli::RunPairingService(pairing);
  if (streamCommand->parsed()) return Cli::RunStream(stream);
  if (consoleCommand->parsed()) return Cli::RunConsole(console);
  if (phoneCommand->parsed()) return Cli::RunPhone(phone);
  if (relayCommand->parsed()) return Cli::RunUdpRelay(relay);
  return 0;
}
