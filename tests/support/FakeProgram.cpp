/*
 * Puts a shell script under a chosen name at the front of PATH, so that a lookup of that name runs
 * the script, which records its arguments one per line. The test reads them back through
 * Arguments, which waits for the record to appear. EnvGuard saves each variable before changing it
 * and restores it on destruction.
 */
#include "tests/support/FakeProgram.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace Testing {

namespace {

void SetEnv(const std::string& p_name, const std::optional<std::string>& p_value) {
  p_value ? setenv(p_name.c_str(), p_value->c_str(), 1) : unsetenv(p_name.c_str());
}

}  // namespace

EnvGuard::~EnvGuard() {
  // Newest first: a variable set twice ends with the value it had before the first Set.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetEnv(it->first, it->second);
}

void EnvGuard::Set(const std::string& p_name, const std::optional<std::string>& p_value) {
  const char* old = std::getenv(p_name.c_str());
  // The old value is copied before SetEnv, which may invalidate getenv's pointer.
  saved_.emplace_back(p_name, old ? std::optional<std::string>(old) : std::nullopt);
  SetEnv(p_name, p_value);
}

FakeProgram::FakeProgram(const std::string& p_name, const std::optional<std::string>& p_desktop)
    : record_(dir_ / "arguments") {
  const std::filesystem::path script = dir_ / p_name;
  // Written aside and moved in place: the test never reads a half-written record.
  const std::string part = "'" + record_.string() + ".part'";
  std::ofstream(script) << "#!/bin/sh\n: > " << part << "\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " << part
                        << "; done\nmv " << part << " '" << record_.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  env_.Set("PATH", dir_.path().string() + ":" + (path ? path : "/usr/bin:/bin"));
  env_.Set("XDG_CURRENT_DESKTOP", p_desktop);
}

bool FakeProgram::Ran() const { return std::filesystem::exists(record_); }

// Returns nullopt if the script never ran, but an empty list if it ran without arguments. An
// argument containing a newline comes back as two.
std::optional<std::vector<std::string>> FakeProgram::Arguments() const {
  for (int i = 0; i < 250 && !Ran(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // bounded polling: about 5 s
  }
  if (!Ran()) return std::nullopt;
  std::ifstream in(record_);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(in, line);) arguments.push_back(line);
  return arguments;
}

}  // namespace Testing
