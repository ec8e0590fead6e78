// The companion executable: the app and the tools beside it, one subcommand each.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "cli/Demo.h"
#include "platform/engine/Settings.h"

int main(int argc, char** argv) {
  CLI::App app{"Phone companion for console karaoke games: a wireless microphone on the local network."};
  app.require_subcommand(1);
  std::string settingsFile;
  app.add_option("--settings", settingsFile, "Settings file (TOML); default: the user's config folder")
      ->check(CLI::ExistingFile);

  Cli::DemoOptions demo;
  CLI::App* demoCommand = app.add_subcommand("demo", "Run the app headless from the splash screen and print each scene change");
  demoCommand->add_option("--seconds", demo.seconds, "How long to run (seconds of app time)")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  demoCommand->add_option("--data-dir", demo.dataDir, "Folder of the preferences store (default: the user's data folder)");
  demoCommand->add_flag("--fast", demo.fast, "Step app time as fast as possible instead of in real time");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  Engine::Settings::LoadFile(settingsFile.empty() ? Engine::Settings::DefaultPath() : std::filesystem::path(settingsFile));
  if (demoCommand->parsed()) return Cli::RunDemo(demo);
  return 0;
}
