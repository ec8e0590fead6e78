#include "tests/support/TestRuntime.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

namespace Testing {

TestRuntime::TestRuntime(Engine::RuntimeOptions p_options) {
  auto manual = std::make_unique<Engine::ManualClock>();
  clock = manual.get();
  p_options.clock = std::move(manual);
  if (!p_options.platform) p_options.platform = Engine::RuntimePlatform::LinuxPlayer;
  if (!p_options.systemLanguage) p_options.systemLanguage = Engine::SystemLanguage::English;
  if (!p_options.reachability) p_options.reachability = [this] { return reachability; };
  if (!p_options.urlOpener) {
    p_options.urlOpener = [this](const std::string& p_url) {
      openedUrls.push_back(p_url);
      return true;
    };
  }
  // Tests that open the settings bring an opener (the real one, pointed at a test program):
  // a test's screen must not depend on the desktop it runs in.
  if (!p_options.settingsOpener.canOpen || !p_options.settingsOpener.open) {
    p_options.settingsOpener = Engine::NoSettingsOpener();
  }
  runtime = std::make_unique<Engine::Runtime>(std::move(p_options));
}

// The callbacks capture this, and members are destroyed in reverse order, so the runtime goes
// first while openedUrls and reachability still exist.
TestRuntime::~TestRuntime() { runtime.reset(); }

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("companion-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A recycled process id can name a folder left by an earlier run.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Gives the owner access again in case a test took it away, since removal would otherwise fail.
  // The error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace Testing
