// Where the app finds its shipped files: an installed copy under any prefix finds them beside its
// bin/ folder, the environment variable wins over that, and a program outside a bin/ folder (the
// build tree) never mistakes a neighbouring folder for an installation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/Paths.h"
#include "tests/support/TestRuntime.h"

namespace fs = std::filesystem;
using Engine::Paths::InstalledShareDir;

namespace {

// COMPANION_SHARE_DIR set (or removed) while it lives.
class ShareVariable {
 public:
  explicit ShareVariable(const char* p_value) {
    if (const char* old = std::getenv(Engine::Paths::kShareDirVariable)) old_ = old;
    if (p_value) {
      ::setenv(Engine::Paths::kShareDirVariable, p_value, 1);
    } else {
      ::unsetenv(Engine::Paths::kShareDirVariable);
    }
  }
  ShareVariable(const ShareVariable&) = delete;
  ShareVariable& operator=(const ShareVariable&) = delete;
  ~ShareVariable() {
    if (old_) {
      ::setenv(Engine::Paths::kShareDirVariable, old_->c_str(), 1);
    } else {
      ::unsetenv(Engine::Paths::kShareDirVariable);
    }
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

TEST(ShareDir, AnInstalledExecutableFindsShareCompanionBesideItsBinFolderOnly) {
  Testing::TempDir prefix;
  fs::create_directories(prefix.path() / "usr" / "bin");
  fs::create_directories(prefix.path() / "usr" / "share" / "companion");
  fs::create_directories(prefix.path() / "build" / "share" / "companion");
  EXPECT_EQ(InstalledShareDir(prefix.path() / "usr" / "bin" / "companion"),
            prefix.path() / "usr" / "share" / "companion");
  // Not installed: the executable is not in a bin/ folder, or the prefix has no share/companion.
  EXPECT_EQ(InstalledShareDir(prefix.path() / "build" / "companion"), fs::path());
  fs::create_directories(prefix.path() / "opt" / "bin");
  EXPECT_EQ(InstalledShareDir(prefix.path() / "opt" / "bin" / "companion"), fs::path());
}

TEST(ShareDir, TheEnvironmentVariableWinsAndTheBuildTreeFallsBackToTheSources) {
  {
    ShareVariable set("/somewhere/else");
    EXPECT_EQ(Engine::Paths::ShareDir(), fs::path("/somewhere/else"));
  }
  ShareVariable unset(nullptr);
  // A test binary is not installed: it reads the source tree's assets, which hold the term sheets.
  EXPECT_TRUE(fs::is_regular_file(Engine::Paths::ShareDir() / "localization" / "terms.csv"))
      << Engine::Paths::ShareDir();
}
