// A stand-in for a desktop program the app starts (a settings program, a browser opener): a
// small script of that name in a folder of its own, put first on PATH for the test's life, that
// writes the arguments it was given to a file, one a line. The desktop session's name can be set
// too; both are put back when the stand-in goes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestRuntime.h"

namespace Testing {

// Sets environment variables for a while and puts the previous values back afterwards.
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard();
  void Set(const std::string& p_name, const std::optional<std::string>& p_value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class FakeProgram {
 public:
  // p_desktop: the XDG_CURRENT_DESKTOP the test runs in (nullopt leaves it unset).
  FakeProgram(const std::string& p_name, const std::optional<std::string>& p_desktop);
  // The arguments of the program's first run, once it has run (waits about 5 s at most).
  std::optional<std::vector<std::string>> Arguments() const;
  // Whether it ran at all by now (no wait).
  bool Ran() const;
  EnvGuard& env() { return env_; }
  const std::filesystem::path& folder() const { return dir_.path(); }

 private:
  TempDir dir_;
  EnvGuard env_;
  std::filesystem::path record_;
};

}  // namespace Testing
