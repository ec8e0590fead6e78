// Temporary folders were left behind: 20 killed demos left 20 folders with the development
// certificate authority in them. They now live under one folder per user, go at exit, and the
// folders of a process that is gone are removed by the next one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/engine/TempFolders.h"
#include "tests/support/TestRuntime.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// TMPDIR pointed at a test folder while it lives.
class TmpDirSet {
 public:
  explicit TmpDirSet(const fs::path& p_dir) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", p_dir.c_str(), 1);
  }
  ~TmpDirSet() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> old_;
};

// A child process that ends at once (reaped: its id is free) or one that waits to be killed.
pid_t DeadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

pid_t LiveProcess() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  return child;
}

void Reap(pid_t p_child) {
  ::kill(p_child, SIGKILL);
  ::waitpid(p_child, nullptr, 0);
}

// A child that makes a temporary folder, writes its path to the pipe and then exits normally or
// is killed before it can clean up. The folder's path.
fs::path FolderOfAChildThat(bool p_isKilled) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    const std::string path = TempFolders::Create("demo").string() + "\n";
    std::ofstream(fs::path(path.substr(0, path.size() - 1)) / "ca.pem") << "certificate";
    (void)!::write(ends[1], path.data(), path.size());
    ::close(ends[1]);
    if (p_isKilled) ::raise(SIGKILL);
    std::exit(0);
  }
  ::close(ends[1]);
  std::string path;
  char c = 0;
  while (::read(ends[0], &c, 1) == 1 && c != '\n') path += c;
  ::close(ends[0]);
  ::waitpid(child, nullptr, 0);
  return path;
}

TEST(TempFolders, AFolderOfAProcessThatIsGoneIsRemovedAndEveryOtherIsKept) {
  Testing::TempDir root;
  const pid_t dead = DeadProcess();
  const pid_t live = LiveProcess();
  const fs::path deadFolder = root / (std::to_string(dead) + "-pairing-abc123");
  const fs::path liveFolder = root / (std::to_string(live) + "-pairing-def456");
  const fs::path ownFolder = root / (std::to_string(::getpid()) + "-demo-ghi789");
  for (const auto& folder : {deadFolder, liveFolder, ownFolder, root / "notes", root / "12abc-x", root / "-1-x"}) {
    fs::create_directories(folder);
  }
  std::ofstream(deadFolder / "ca.pem") << "certificate";

  EXPECT_EQ(TempFolders::RemoveStale(root.path()), 1);
  Reap(live);
  EXPECT_FALSE(fs::exists(deadFolder));
  for (const auto& kept : {liveFolder, ownFolder, root / "notes", root / "12abc-x", root / "-1-x"}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
}

TEST(TempFolders, AFolderGoesAtExitAndAKilledProcessesFolderAtTheNextStart) {
  Testing::TempDir tmp;
  TmpDirSet set(tmp.path());
  const fs::path root = TempFolders::Root();
  EXPECT_EQ(root, tmp / ("companion-" + std::to_string(::getuid())));
  struct stat info {};
  ASSERT_EQ(::lstat(root.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const fs::path exited = FolderOfAChildThat(false);
  ASSERT_EQ(exited.parent_path(), root);
  EXPECT_FALSE(fs::exists(exited));

  const fs::path killed = FolderOfAChildThat(true);
  ASSERT_EQ(killed.parent_path(), root);
  EXPECT_TRUE(fs::exists(killed / "ca.pem"));
  // The next process to make one sweeps the killed one's away and keeps its own.
  const fs::path next = FolderOfAChildThat(true);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(next));
  EXPECT_EQ(TempFolders::RemoveStale(root), 1);
}

TEST(TempFolders, AFolderMadeHereIsPrivateNamedAfterTheProcessAndRemovedOnRequest) {
  Testing::TempDir tmp;
  TmpDirSet set(tmp.path());
  const fs::path folder = TempFolders::Create("pairing");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.parent_path(), TempFolders::Root());
  EXPECT_EQ(folder.filename().string().rfind(std::to_string(::getpid()) + "-pairing-", 0), 0u);
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  TempFolders::Remove(folder);
  EXPECT_FALSE(fs::exists(folder));
}

TEST(TempFolders, ALinkInPlaceOfTheUsersFolderIsNotFollowed) {
  Testing::TempDir tmp;
  Testing::TempDir elsewhere;
  TmpDirSet set(tmp.path());
  fs::create_directory_symlink(elsewhere.path(), tmp / ("companion-" + std::to_string(::getuid())));
  const fs::path root = TempFolders::Root();
  EXPECT_FALSE(root.empty());
  EXPECT_NE(root, tmp / ("companion-" + std::to_string(::getuid())));
  EXPECT_NE(fs::canonical(root).parent_path(), fs::canonical(elsewhere.path()));
}

}  // namespace
