// Regression: preferences.sqlite3 (the stored pairings) and the log files were created 0644
// whatever the umask, and a data folder of mode 0777 was used without a word. The stored list's
// format is fixed (its pass phrase ships with the app), so the modes are what protect it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PrefsStore.h"
#include "tests/support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& p_path) {
  struct stat info {};
  if (::stat(p_path.c_str(), &info) != 0) return 0;
  return static_cast<unsigned>(info.st_mode & 07777);
}

// The most permissive umask, restored at the end.
class OpenUmask : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = ::umask(0); }
  void TearDown() override { ::umask(previous_); }
  Testing::TempDir dir;

 private:
  mode_t previous_ = 022;
};

TEST_F(OpenUmask, TheStoreAndItsNewFolderAreTheUsersAlone) {
  const fs::path file = dir.path() / "new" / "preferences.sqlite3";
  {
    auto store = Engine::MakeSqlitePrefsStore(file);
    store->Set("k", Engine::PrefValue(std::int32_t{1}));
  }
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(file.parent_path()), 0700u);
}

TEST_F(OpenUmask, TheLogFileIsTheUsersAlone) {
  const fs::path file = dir.path() / "companion.log";
  ASSERT_TRUE(Engine::Log::WriteToFile(file, 1 << 20, 2));
  Engine::Log::Info("one line");
  Engine::Log::StopWritingToFile();
  EXPECT_EQ(ModeOf(file), 0600u);
}

TEST_F(OpenUmask, AFolderOthersCanReachIsWarnedAboutOnce) {
  const fs::path folder = dir.path() / "shared";
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0777);
  Engine::LogCapture log;
  EXPECT_TRUE(Engine::Paths::EnsurePrivateDir(folder));
  EXPECT_TRUE(Engine::Paths::EnsurePrivateDir(folder));
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "other users can read or write"), 1) << log.Dump();
  EXPECT_TRUE(log.Contains("0777"));

  const fs::path own = dir.path() / "own";
  EXPECT_TRUE(Engine::Paths::EnsurePrivateDir(own));
  EXPECT_TRUE(Engine::Paths::EnsurePrivateDir(own));
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "other users can read or write"), 1);
}

}  // namespace
