// A command's options as the command declares them in its own file, without the parser's heavy
// header (only this facade's source and main.cpp include it). Every kind of option checks its
// value while the command line is read, before any work starts, and says what is wrong in the
// words of the error line: "--seconds: abc is not a number", "--platform: xb2 is not a console".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace Cli {

class CommandLine {
 public:
  explicit CommandLine(CLI::App& p_command) : command_(p_command) {}

  // The line `companion help` shows for the command.
  CommandLine& Summary(const std::string& p_text);

  // A number within the range; a whole number within the range.
  CommandLine& Number(const std::string& p_name, double& p_value, double p_lowest, double p_highest,
                      const std::string& p_help);
  CommandLine& Number(const std::string& p_name, float& p_value, const std::string& p_help);
  CommandLine& Whole(const std::string& p_name, int& p_value, long p_lowest, long p_highest, const std::string& p_help);
  CommandLine& Whole(const std::string& p_name, std::uint64_t& p_value, const std::string& p_help);
  // Any text; a text that p_check accepts (it returns the error, and may rewrite the value).
  CommandLine& Text(const std::string& p_name, std::string& p_value, const std::string& p_help);
  CommandLine& Checked(const std::string& p_name, std::string& p_value, const std::string& p_help,
                       std::function<std::string(std::string&)> p_check, const std::string& p_kind);
  // XB1, PS4, PS5 or Switch in any case, kept as the system spells them.
  CommandLine& Console(const std::string& p_name, std::string& p_value, const std::string& p_help);
  // A numeric IPv4 or IPv6 address (or, p_orAuto, the word "auto").
  CommandLine& Address(const std::string& p_name, std::string& p_value, const std::string& p_help,
                       bool p_orAuto = false);
  // One of the microphone words: default (or sdl), tone, file:PATH of a WAV file, none.
  CommandLine& Microphone(const std::string& p_name, std::string& p_value, const std::string& p_help);
  CommandLine& ExistingFile(const std::string& p_name, std::string& p_value, const std::string& p_help);
  CommandLine& Flag(const std::string& p_name, bool& p_value, const std::string& p_help);
  // The option declared just before must be given.
  CommandLine& Required();

 private:
  CommandLine& Added(CLI::Option* p_option);

  CLI::App& command_;
  CLI::Option* last_ = nullptr;
};

}  // namespace Cli
