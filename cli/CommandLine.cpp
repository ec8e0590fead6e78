/*
 * Turns each declared option into a CLI11 option bound to the caller's variable, with a validator
 * that returns an error text, or an empty one when the value is fine. The variables are held by
 * reference, so they must outlive the parsing, and the value each has at declaration is shown as
 * its default. Declarations pass through Added, which remembers the latest option so that Required
 * can act on it.
 */
#include "cli/CommandLine.h"

#include <arpa/inet.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/devices/DeviceSettings.h"

namespace Cli {
namespace {

constexpr const char* kConsoles[] = {"XB1", "PS4", "PS5", "Switch"};

bool EqualsIgnoringCase(std::string_view p_a, std::string_view p_b) {
  // Given both ends of both texts, std::equal finds texts of different lengths unequal instead of
  // reading past the shorter one.
  return std::equal(p_a.begin(), p_a.end(), p_b.begin(), p_b.end(), [](char p_x, char p_y) {
    // The casts matter: std::tolower is undefined for a negative char.
    return std::tolower(static_cast<unsigned char>(p_x)) == std::tolower(static_cast<unsigned char>(p_y));
  });
}

// Stream formatting drops needless zeros and keeps six significant digits: 86400.0 gives "86400"
// and 1e9 gives "1e+09".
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
  // from_chars stops at the first character it cannot use, so "1.5x" is caught by stop != end. It
  // also reads "inf" and "nan", which isfinite turns away, and reports "1e999" as out of range
  // through error.
  if (p_text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// An empty result means the value is accepted; both bounds belong to the range.
std::string NumberProblem(const std::string& p_value, double p_lowest, double p_highest) {
  const auto number = ParseNumber(p_value);
  if (!number) return p_value + " is not a number";
  if (*number < p_lowest || *number > p_highest) {
    return p_value + " is not within " + NumberText(p_lowest) + " to " + NumberText(p_highest);
  }
  return {};
}

// "1.5 is not a whole number"; a whole one is written back as the integer the option reads.
std::string WholeProblem(std::string& p_value, double p_lowest, double p_highest) {
  if (std::string problem = NumberProblem(p_value, p_lowest, p_highest); !problem.empty()) return problem;
  // Can be dereferenced without a test, because NumberProblem has just parsed the same text.
  const double number = *ParseNumber(p_value);
  if (number != std::floor(number)) return p_value + " is not a whole number";
  // The rewrite lets forms the integer reader would not take through: "1e3" becomes "1000" and
  // "5.0" becomes "5". The cast needs a range that fits long long, which the callers' bounds must
  // ensure.
  p_value = std::to_string(static_cast<long long>(number));
  return {};
}

// Sixteen bytes hold either kind of address. inet_pton looks no names up, so a host name is
// refused, and so is a short form such as "10.1".
bool IsAddress(const std::string& p_text) {
  unsigned char bytes[16];
  return ::inet_pton(AF_INET, p_text.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, p_text.c_str(), bytes) == 1;
}

}  // namespace

CommandLine& CommandLine::Summary(const std::string& p_text) {
  command_.description(p_text);
  return *this;
}

// Summary does not come through here, so it leaves last_ as it was.
CommandLine& CommandLine::Added(CLI::Option* p_option) {
  last_ = p_option;
  return *this;
}

// The validator runs at parsing, long after this method has returned, so its bounds are captured
// by value. check() is enough because the text is only judged, not rewritten.
CommandLine& CommandLine::Number(const std::string& p_name, double& p_value, double p_lowest, double p_highest,
                                 const std::string& p_help) {
  return Added(command_.add_option(p_name, p_value, p_help)
                   ->check(CLI::Validator(
                       [=](std::string& p_text) { return NumberProblem(p_text, p_lowest, p_highest); }, "NUMBER"))
                   ->capture_default_str());
}

CommandLine& CommandLine::Number(const std::string& p_name, float& p_value, const std::string& p_help) {
  // Parsed as a double first, so a value such as 1e39 is reported as out of range before it is
  // narrowed to a float.
  constexpr double kHighest = std::numeric_limits<float>::max();
  return Added(command_.add_option(p_name, p_value, p_help)
                   ->check(CLI::Validator(
                       [=](std::string& p_text) { return NumberProblem(p_text, -kHighest, kHighest); }, "NUMBER"))
                   ->capture_default_str());
}

CommandLine& CommandLine::Whole(const std::string& p_name, int& p_value, long p_lowest, long p_highest,
                                const std::string& p_help) {
  const auto lowest = static_cast<double>(p_lowest);
  const auto highest = static_cast<double>(p_highest);
  // transform(), not check(): WholeProblem rewrites the text, and CLI11 drops the changes a check
  // makes.
  return Added(command_.add_option(p_name, p_value, p_help)
                   ->transform(CLI::Validator(
                       [=](std::string& p_text) { return WholeProblem(p_text, lowest, highest); }, "INTEGER"))
                   ->capture_default_str());
}

CommandLine& CommandLine::Whole(const std::string& p_name, std::uint64_t& p_value, const std::string& p_help) {
  constexpr double kHighest = 9007199254740992.0;  // 2^53: every whole number below is a double exactly
  return Added(
      command_.add_option(p_name, p_value, p_help)
          ->transform(CLI::Validator([=](std::string& p_text) { return WholeProblem(p_text, 0, kHighest); }, "INTEGER"))
          ->capture_default_str());
}

CommandLine& CommandLine::Text(const std::string& p_name, std::string& p_value, const std::string& p_help) {
  return Added(command_.add_option(p_name, p_value, p_help)->capture_default_str());
}

CommandLine& CommandLine::Checked(const std::string& p_name, std::string& p_value, const std::string& p_help,
                                  std::function<std::string(std::string&)> p_check, const std::string& p_kind) {
  // Uses transform() so that what p_check writes into the text reaches p_value; p_kind names the
  // kind of value in the help.
  return Added(command_.add_option(p_name, p_value, p_help)
                   ->transform(CLI::Validator(std::move(p_check), p_kind))
                   ->capture_default_str());
}

CommandLine& CommandLine::Console(const std::string& p_name, std::string& p_value, const std::string& p_help) {
  return Checked(
      p_name, p_value, p_help,
      [](std::string& p_text) -> std::string {
        // Any case is accepted but the table's spelling is stored: "ps5" becomes "PS5", so later
        // code can compare exactly.
        for (const char* name : kConsoles) {
          if (EqualsIgnoringCase(p_text, name)) {
            p_text = name;
            return {};
          }
        }
        return p_text + " is not a console: XB1, PS4, PS5 or Switch";
      },
      "XB1|PS4|PS5|Switch");
}

CommandLine& CommandLine::Address(const std::string& p_name, std::string& p_value, const std::string& p_help,
                                  bool p_orAuto) {
  return Checked(
      p_name, p_value, p_help,
      [=](std::string& p_text) -> std::string {
        // "auto" must be written in lower case, and it counts only where the option allows it.
        if (IsAddress(p_text) || (p_orAuto && p_text == "auto")) return {};
        return p_text + " is not a numeric IP address" + (p_orAuto ? " (or auto)" : "");
      },
      p_orAuto ? "ADDRESS|auto" : "ADDRESS");
}

CommandLine& CommandLine::Microphone(const std::string& p_name, std::string& p_value, const std::string& p_help) {
  return Checked(
      p_name, p_value, p_help, [](std::string& p_text) { return Devices::MicrophoneChoiceProblem(p_text); },
      "default|tone|file:PATH|none");
}

CommandLine& CommandLine::ExistingFile(const std::string& p_name, std::string& p_value, const std::string& p_help) {
  return Checked(
      p_name, p_value, p_help,
      [](std::string& p_text) -> std::string {
        // With an error code these calls do not throw: a path that cannot be examined, for
        // instance under a closed folder, is reported as missing. A folder exists but gets the
        // second message.
        std::error_code error;
        if (!std::filesystem::exists(p_text, error)) return "no such file " + p_text;
        if (!std::filesystem::is_regular_file(p_text, error)) return p_text + " is not a file";
        return {};
      },
      "FILE");
}

CommandLine& CommandLine::Flag(const std::string& p_name, bool& p_value, const std::string& p_help) {
  return Added(command_.add_flag(p_name, p_value, p_help));
}

// Write it right after the option it is for; before the first option it does nothing.
CommandLine& CommandLine::Required() {
  // A value that must be given has no default to show ("--port INT=0 REQUIRED" read as one).
  if (last_) last_->required()->default_str("");
  return *this;
}

}  // namespace Cli
