// The stored pairing list when storing it goes wrong: the process killed in the middle of a
// write, a file-size limit (a full disk) and a read-only data folder. The list on disk is
// always the old one or the new one, and readable.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "pairing/AppConnector.h"
#include "pairing/PreferencesLocalPersister.h"
#include "platform/engine/PlayerPrefs.h"
#include "tests/support/TestRuntime.h"

using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionConnectResult;

namespace {

constexpr const char* kKey = "HaldorCompanionPairingInfos";

CompanionConnectResponse Pairing(int p_number) {
  CompanionConnectResponse response;
  response.success = true;
  response.Result = CompanionConnectResult{
      "CODE-" + std::to_string(p_number), "192.168.1.20", p_number, "ZW5j", "YXV0aA==", "XB1", "T1", "1.0"};
  return response;
}

std::vector<CompanionConnectResponse> List(int p_first, int p_count) {
  std::vector<CompanionConnectResponse> list;
  for (int i = 0; i < p_count; ++i) list.push_back(Pairing(p_first + i));
  return list;
}

// The store of one file and the pairing client over it, as the app holds them.
class Stored {
 public:
  explicit Stored(const std::filesystem::path& p_file) : store_(Engine::MakeSqlitePrefsStore(p_file)) {
    Engine::PlayerPrefs::Use(store_.get());
    client_.RegisterPersister(std::make_shared<Haldor::Companion::PreferencesLocalPersister>(kKey));
  }
  ~Stored() { Engine::PlayerPrefs::Use(nullptr); }
  void Save(const std::vector<CompanionConnectResponse>& p_list) { client_.SavePersistedList(p_list); }
  std::vector<CompanionConnectResponse> Read() { return client_.GetPersistedPairingInfos<CompanionConnectResponse>(); }

 private:
  std::unique_ptr<Engine::PrefsStore> store_;
  Haldor::Companion::App::AppConnector client_{nullptr, "HARBORLIGHT42"};
};

// What the file holds, read by a fresh store as the next start of the app reads it.
std::vector<CompanionConnectResponse> ReadBack(const std::filesystem::path& p_file) { return Stored(p_file).Read(); }

// Runs p_body in a child process and gives its exit code (-signal when a signal ended it).
template <class Body>
int InChild(Body p_body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(p_body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class Durability : public ::testing::Test {
 protected:
  Durability() { Engine::Log::SetConsoleEnabled(false); }
  ~Durability() override { Engine::Log::SetConsoleEnabled(true); }

  Engine::LogCapture log;
  Testing::TempDir dir;
  std::filesystem::path file = dir / "data" / "prefs.db";
};

TEST_F(Durability, AKillAtAnyMomentOfAWriteLeavesTheOldOrTheNewList) {
  const auto oldList = List(1, 1);
  const auto newList = List(1, 3);
  Stored(file).Save(oldList);
  std::mt19937 random(20240417);
  int sawOld = 0;
  int sawNew = 0;
  for (int kill = 0; kill < 100; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Stores the new list and the old one in turn until it is killed.
      close(ready[0]);
      Stored stored(file);
      for (int i = 0;; ++i) {
        stored.Save(i % 2 == 0 ? newList : oldList);
        if (i == 0 && write(ready[1], "x", 1) != 1) _exit(3);
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the writer did not start";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill;

    const auto list = ReadBack(file);
    ASSERT_TRUE(list == oldList || list == newList) << "kill " << kill << " left " << list.size() << " pairings";
    (list == oldList ? sawOld : sawNew)++;
  }
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << log.Dump();
  // The kills landed on both sides of a commit.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

TEST_F(Durability, AFullDiskGivesAClearErrorAndKeepsTheOldList) {
  const auto oldList = List(1, 2);
  Stored(file).Save(oldList);
  const auto size = std::filesystem::file_size(file);
  const int code = InChild([&] {
    // No room for the journal and a list of 400 pairings beside the file.
    const rlimit limit{static_cast<rlim_t>(size + 4096), RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
    Stored stored(file);
    stored.Save(List(100, 400));
    return log.Count(Engine::LogLevel::Error, "cannot write") == 1 ? 0 : 5;
  });
  EXPECT_EQ(code, 0) << "0: the write failed with an error line; negative: a signal ended the process";
  EXPECT_EQ(ReadBack(file), oldList);
}

TEST_F(Durability, AReadOnlyDataFolderGivesAClearErrorAndKeepsTheOldList) {
  const auto oldList = List(1, 2);
  Stored(file).Save(oldList);
  namespace fs = std::filesystem;
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const int code = InChild([&] {
    // Permissions do not hold for root: the writer runs as nobody then.
    if (geteuid() == 0 && setuid(65534) != 0) return 4;
    Stored stored(file);
    stored.Save(List(10, 3));
    return log.Count(Engine::LogLevel::Error, "cannot write") == 1 ? 0 : 5;
  });
  fs::permissions(file.parent_path(), fs::perms::owner_all);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(code, 0) << log.Dump();
  EXPECT_EQ(ReadBack(file), oldList);
}

}  // namespace
