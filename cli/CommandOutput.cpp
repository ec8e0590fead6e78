/*
 * Formats what commands print about themselves: errors and hints on stderr, time stamps, and how
 * much of the engine's log reaches the console. Fail hands its status back, so a command can
 * report and return in one statement. Two flags last for the whole process: verbosity, and whether
 * the log has been named.
 */
#include "cli/CommandOutput.h"

#include <cstdio>
#include <iostream>

#include "cli/CommandLog.h"
#include "platform/engine/Log.h"

namespace Cli {
void PrintError(std::string_view p_message, std::string_view p_hint) {
  std::cerr << "companion: error: " << p_message << "\n";
  if (!p_hint.empty()) std::cerr << "companion: hint: " << p_hint << "\n";
  std::cerr << std::flush;
}

int Fail(int p_status, std::string_view p_message, std::string_view p_hint) {
  PrintError(p_message, p_hint);
  static bool logNamed = false;
  // Usage errors name no log, and neither does a failure before the log has started; the flag is
  // then left alone for a later one.
  if (p_status == kFailed && !logNamed && !CommandLogFile().empty()) {
    std::cerr << "companion: log: " << CommandLogFile().string() << std::endl;
    logNamed = true;
  }
  return p_status;
}

std::string Stamp() {
  char text[32];
  std::snprintf(text, sizeof text, "[%7.2f s] ", Engine::Log::SecondsSinceStart());
  return text;
}

std::string WithArticle(std::string_view p_name) {
  // Read letter by letter, "XB1" starts with a vowel's sound ("ex").
  const bool vowel = !p_name.empty() && std::string_view("AEIOUXaeiou").find(p_name.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(p_name);
}

namespace {
bool g_verbose = false;
}  // namespace

bool IsVerbose() { return g_verbose; }

void SetVerbose(bool p_verbose) {
  g_verbose = p_verbose;
  Engine::Log::SetConsoleLevel(p_verbose ? Engine::LogLevel::Info : Engine::LogLevel::Warning);
}

}  // namespace Cli
