// The companion executable: the app and the tools beside it, one subcommand each. Each command
// declares its own options in its own file (cli/CommandLine.h); main only wires them and holds
// the policy they share: every option checked before any work starts, a wrong command line exits
// 2 with "companion: error: ..." on stderr (the parser's own errors too), a job that fails exits
// 1, and the engine's info lines stay off the console unless --verbose.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/CommandLog.h"
#include "cli/CommandOutput.h"
#include "cli/ConsoleCommand.h"
#include "cli/Demo.h"
#include "cli/DemoPhoneCommand.h"
#include "cli/PairingServiceCommand.h"
#include "cli/PhoneCommand.h"
#include "cli/RunCommand.h"
#include "cli/ScreenshotCommand.h"
#include "cli/StreamCommand.h"
#include "cli/UdpRelayCommand.h"
#include "platform/engine/BuildInfo.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TempFolders.h"

namespace {

// The options every command takes, before or after its name.
struct SharedOptions {
  std::string settingsFile;
  std::string dataDir;
  bool verbose = false;
};

// A subcommand as main wires it: its parser and the work it does once chosen.
struct Command {
  CLI::App* parser = nullptr;
  std::function<int()> run;
};

template <class Options>
Command Add(CLI::App& p_app, const char* p_name, Options& p_options, void (*p_describe)(Cli::CommandLine&, Options&),
            int (*p_run)(const Options&)) {
  CLI::App* parser = p_app.add_subcommand(p_name);
  Cli::CommandLine line(*parser);
  p_describe(line, p_options);
  parser->footer(
      "Every command also takes --settings FILE (the settings file), --data DIR (the folder of the stored "
      "pairing and preferences) and --verbose (the engine's info lines too), before or after its name.");
  return Command{parser, [&p_options, p_run] { return p_run(p_options); }};
}

// Edits (insert, delete, replace a letter) from one word to the other.
std::size_t Distance(std::string_view p_a, std::string_view p_b) {
  std::vector<std::size_t> row(p_b.size() + 1);
  for (std::size_t j = 0; j <= p_b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= p_a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= p_b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (p_a[i - 1] == p_b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[p_b.size()];
}

// The name a typo most likely meant: within two edits, or the one name it begins; else empty.
std::string Closest(std::string_view p_word, const std::vector<std::string>& p_names) {
  std::string best;
  std::size_t bestDistance = 3;
  for (const std::string& name : p_names) {
    const std::size_t distance = name.starts_with(p_word) && p_word.size() >= 3 ? 1 : Distance(p_word, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<std::string> CommandNames(const CLI::App& p_app) {
  std::vector<std::string> names;
  for (const CLI::App* command : p_app.get_subcommands({})) {
    if (!command->get_group().empty()) names.push_back(command->get_name());
  }
  return names;
}

// "--name" of every option p_command takes, the shared ones too.
std::vector<std::string> OptionNames(const CLI::App& p_app, const CLI::App* p_command) {
  std::vector<std::string> names{"--help", "--version"};
  for (const CLI::App* owner : {&p_app, p_command}) {
    if (!owner) continue;
    for (const CLI::Option* option : owner->get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
  }
  return names;
}

// A flag of the command line that no option has ("--consle"), with the hint of the one meant.
std::optional<std::pair<std::string, std::string>> UnknownFlag(const CLI::App& p_app, const CLI::App* p_command,
                                                               int p_argc, char** p_argv) {
  const std::vector<std::string> known = OptionNames(p_app, p_command);
  for (int i = 1; i < p_argc; ++i) {
    std::string word = p_argv[i];
    if (!word.starts_with("--") || word == "--") continue;
    word = word.substr(0, word.find('='));
    if (std::find(known.begin(), known.end(), word) != known.end()) continue;
    const std::string where = p_command ? "companion " + p_command->get_name() : std::string("companion");
    const std::string meant = Closest(word, known);
    return std::pair{word + " is not an option of " + where,
                     meant.empty() ? where + " --help lists its options" : "did you mean " + meant + "?"};
  }
  return std::nullopt;
}

// The parser's message as one of ours: lower case first, as every other error line, and in the
// words the other lines use ("the following arguments were not expected" is not one of them).
std::string ParserMessage(const CLI::App& p_app, const CLI::Error& p_error, const CLI::App* p_command) {
  std::string text = p_error.what();
  if (text == "A subcommand is required") {
    for (const std::string& word : p_app.remaining()) {
      if (!word.starts_with("-")) return "there is no command \"" + word + "\"";
    }
    return "a command is required";
  }
  for (const char* extras :
       {"The following arguments were not expected: ", "The following argument was not expected: "}) {
    if (text.starts_with(extras)) {
      return (p_command ? "companion " + p_command->get_name() : std::string("companion")) + " does not take " +
             text.substr(std::string_view(extras).size()) + " (each value follows the option it belongs to)";
    }
  }
  // "--console: 1 required TEXT:XB1|PS4|PS5|Switch missing"
  if (const auto at = text.find(": 1 required "); at != std::string::npos && text.ends_with(" missing")) {
    std::string kind = text.substr(at + 13, text.size() - at - 13 - 8);
    if (const auto colon = kind.find(':'); colon != std::string::npos) kind = kind.substr(colon + 1);
    return text.substr(0, at) + " needs a value: " + kind;
  }
  if (!text.empty() && !text.starts_with("--")) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

// The subcommand the parser got to, for the hint.
const CLI::App* CommandBeingParsed(const CLI::App& p_app) {
  for (const CLI::App* command : p_app.get_subcommands()) {
    if (command->parsed()) return command;
  }
  return nullptr;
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
  const std::string meant = Closest(p_topic, CommandNames(p_app));
  return Cli::Fail(Cli::kUsageError, "there is no command \"" + p_topic + "\"",
                   meant.empty() ? "companion help lists the commands" : "did you mean companion help " + meant + "?");
}

// The usage error of a command line the parser refused, with a hint at what was meant.
int ParseFailure(const CLI::App& p_app, const CLI::ParseError& p_error, int p_argc, char** p_argv) {
  const CLI::App* command = CommandBeingParsed(p_app);
  const std::string name = command ? command->get_name() : std::string();
  // A mistyped flag first: what the parser says about it ("--console is required") misleads.
  if (const auto unknown = UnknownFlag(p_app, command, p_argc, p_argv)) {
    return Cli::Fail(Cli::kUsageError, unknown->first, unknown->second);
  }
  std::string hint = name.empty() || name == "help" ? "companion help lists the commands"
                                                    : "companion help " + name + " lists its options";
  const std::string message = ParserMessage(p_app, p_error, command);
  if (message.starts_with("there is no command ")) {
    const std::string word = message.substr(21, message.size() - 22);
    if (const std::string meant = Closest(word, CommandNames(p_app)); !meant.empty()) {
      hint = "did you mean companion " + meant + "?";
    }
  }
  return Cli::Fail(Cli::kUsageError, message, hint);
}

// The options every command takes.
void DescribeShared(CLI::App& p_app, SharedOptions& p_shared) {
  Cli::CommandLine(p_app)
      .ExistingFile("--settings", p_shared.settingsFile, "Settings file (TOML); default: the user's config folder")
      .Flag("--verbose", p_shared.verbose, "Also print the engine's info lines")
      .Text("--data", p_shared.dataDir,
            "Folder for the stored pairing and preferences; default: the storage.data_dir setting, else "
            "$XDG_DATA_HOME/companion");
}

// What every command shares once its line is parsed: the verbosity, its log, the settings and
// the data folder.
void Prepare(const CLI::App& p_app, const SharedOptions& p_shared, int p_demoPhone) {
  Cli::SetVerbose(p_shared.verbose);
  // The long-running commands each keep a log of their own (the demo's phones one each).
  for (const char* name : {"run", "demo", "pairing-service", "stream", "console", "phone"}) {
    if (p_app.got_subcommand(name)) Cli::StartCommandLog(name);
  }
  if (p_app.got_subcommand("demo-phone")) Cli::StartCommandLog("demo-phone-" + std::to_string(p_demoPhone));
  Engine::TempFolders::RemoveStaleFolders();
  Engine::Settings::LoadFile(p_shared.settingsFile.empty() ? Engine::Settings::DefaultPath()
                                                           : std::filesystem::path(p_shared.settingsFile));
  if (!p_shared.dataDir.empty()) Engine::Paths::OverrideUserDataDir(p_shared.dataDir);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): what escapes is out of memory or a misdeclared option; both end it
int main(int argc, char** argv) {
  CLI::App app{"Phone companion for console karaoke games: a wireless microphone on the local network."};
  app.name("companion");
  app.require_subcommand(1);
  // The shared options are taken before or after the command's name.
  app.fallthrough();
  app.set_version_flag("--version", std::string("companion ") + std::string(Engine::BuildInfo::Version()) +
                                        " (revision " + std::string(Engine::BuildInfo::Revision()) + ")");
  SharedOptions shared;
  DescribeShared(app, shared);

  Cli::DemoOptions demo;
  Cli::PairingServiceOptions pairing;
  Cli::StreamOptions stream;
  Cli::ConsoleOptions console;
  Cli::PhoneOptions phone;
  Cli::UdpRelayOptions relay;
  Cli::RunOptions run;
  Cli::ScreenshotOptions screenshot;
  Cli::DemoPhoneOptions demoPhone;
  std::vector<Command> commands = {
      Add(app, "run", run, Cli::DescribeRun, Cli::RunApp),
      Add(app, "screenshot", screenshot, Cli::DescribeScreenshot, Cli::RunScreenshot),
      Add(app, "demo", demo, Cli::DescribeDemo, Cli::RunDemo),
      Add(app, "pairing-service", pairing, Cli::DescribePairingService, Cli::RunPairingService),
      Add(app, "stream", stream, Cli::DescribeStream, Cli::RunStream),
      Add(app, "console", console, Cli::DescribeConsole, Cli::RunConsole),
      Add(app, "phone", phone, Cli::DescribePhone, Cli::RunPhone),
      Add(app, "udp-relay", relay, Cli::DescribeUdpRelay, Cli::RunUdpRelay),
      Add(app, "demo-phone", demoPhone, Cli::DescribeDemoPhone, Cli::RunDemoPhone),
  };
  // The demo starts its phones with this one; it is not in the list of commands.
  commands.back().parser->group("");
  std::string helpTopic;
  CLI::App* help = app.add_subcommand("help", "Print the commands, or the options of one");
  help->add_option("command", helpTopic, "The command to describe");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e, argc, argv);
  }
  if (help->parsed()) return PrintHelp(app, helpTopic);

  Prepare(app, shared, demoPhone.number);
  demo.verbose = shared.verbose;
  phone.verbose = shared.verbose;
  for (const Command& command : commands) {
    if (!command.parser->parsed()) continue;
    const int status = command.run();
    Cli::StopCommandLog();
    return status;
  }
  return Cli::kSucceeded;
}
