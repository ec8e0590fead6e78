// Preferences: the typed facade over both stores, and the SQLite file's durability and its
// handling of files it cannot read. Every test works on real files in its own temp folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "tests/support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::PlayerPrefs;
using Engine::PrefsStore;
using Engine::PrefValue;

// The rows used below show the type codes: 0 is an int, 1 a float, 2 a string. The value column
// has no declared type, so SQLite stores what it is given without converting it, and a row may
// hold a value that does not match its code.
constexpr const char* kOurTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

// The key reads back as exactly p_expected (floats bit for bit, so -0 is not 0) through its
// getter, and as the default through the other getters.
void ExpectValue(const std::string& p_key, const std::optional<PrefValue>& p_expected) {
  SCOPED_TRACE("key \"" + p_key + "\"");
  // No test stores these defaults, so a getter that fell back can be told from one that read a
  // value.
  constexpr std::int32_t kInt = -77;
  constexpr float kFloat = -7.5f;
  const std::string kString = "default";
  // At most one of the three pointers is set, the one matching the expected type; the other two
  // getters must then return their defaults. With no expected value all three are null.
  const auto* number = p_expected ? std::get_if<std::int32_t>(&*p_expected) : nullptr;
  const auto* real = p_expected ? std::get_if<float>(&*p_expected) : nullptr;
  const auto* text = p_expected ? std::get_if<std::string>(&*p_expected) : nullptr;
  EXPECT_EQ(PlayerPrefs::HasKey(p_key), p_expected.has_value());
  EXPECT_EQ(PlayerPrefs::GetInt(p_key, kInt), number ? *number : kInt);
  const float got = PlayerPrefs::GetFloat(p_key, kFloat);
  const float want = real ? *real : kFloat;
  // Comparing bits tells -0 from 0, which == would call equal. NaN is not equal even to itself and
  // its payload may differ, so two NaNs count as a match.
  EXPECT_TRUE(std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want) ||
              (std::isnan(got) && std::isnan(want)))
      << got << " instead of " << want;
  EXPECT_EQ(PlayerPrefs::GetString(p_key, kString), text ? *text : kString);
}

// A file that does not exist reads as an empty string instead of failing, which lets a missing
// write-ahead log be compared like a present one.
std::string ReadBytes(const fs::path& p_file) {
  std::ifstream in(p_file, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  return bytes;
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next call opens it.
void WriteBytes(const fs::path& p_file, const std::string& p_bytes) {
  std::ofstream(p_file, std::ios::binary) << p_bytes;
}

// What is at a path: a file's bytes, or a folder's names and bytes, recursively.
std::string Snapshot(const fs::path& p_path) {
  // Something missing gives "none", which differs from an empty file's "file:", so a file that
  // appears or vanishes changes the snapshot.
  if (!fs::is_directory(p_path)) return fs::exists(p_path) ? "file:" + ReadBytes(p_path) : "none";
  std::string all = "dir:";
  // The iterator already descends and Snapshot recurses as well, so nested files appear more than
  // once: inside/note.txt is listed under its own path and within the text for inside. That does
  // no harm, as snapshots are only compared with each other.
  for (const auto& entry : fs::recursive_directory_iterator(p_path)) {
    all += fs::relative(entry.path(), p_path).string() + "=" + Snapshot(entry.path()) + ";";
  }
  return all;
}

// SQL run on the file directly, the way another program or a hand edit would.
void Exec(const fs::path& p_file, const std::string& p_sql) {
  // Opening creates the file if there is none, which is how the tests build databases from
  // nothing.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p_file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, p_sql.c_str(), nullptr, nullptr, &message);
  // The message is copied before sqlite3_free releases it, and the connection is closed before the
  // result is asserted, so a failing statement leaves no lock on the file.
  const std::string error = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

// Runs p_child in a forked process; returns its waitpid status.
int InChild(const std::function<void()>& p_child) {
  // The child works on a copy of the test's memory, so nothing it stores there reaches the parent:
  // results come back only through the exit status, or through files.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // If p_child returns, _exit ends the process without running destructors or exit handlers;
    // otherwise the child's copies of the fixture and of the test framework would clean up and
    // report as well.
    p_child();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// WTERMSIG means something only when WIFSIGNALED holds, so the order of the two checks matters.
bool KilledBySigkill(int p_status) { return WIFSIGNALED(p_status) && WTERMSIG(p_status) == SIGKILL; }

// A temp folder, a log capture, and the store installed in PlayerPrefs; restores the previous one.
class PrefsFixture {
 protected:
  PrefsFixture() : previous_(PlayerPrefs::Store()) {}
  // Runs before the members are destroyed, so PlayerPrefs has let go of the store by the time
  // store_ frees it.
  ~PrefsFixture() { PlayerPrefs::Use(previous_); }
  void Install(std::unique_ptr<PrefsStore> p_store) {
    // PlayerPrefs must point at the new store before the assignment below destroys the old one, or
    // it would be left with a dangling pointer. With null this simply closes the current store.
    PlayerPrefs::Use(p_store.get());
    store_ = std::move(p_store);
  }
  // Closes the current store first, as a new session would.
  void OpenFile(const fs::path& p_file) {
    // Without this the new store would be built while the old one still held the file open,
    // because the argument of the next call is evaluated before Install replaces store_.
    Install(nullptr);
    Install(Engine::MakeSqlitePrefsStore(p_file));
  }
  // Info lines are not counted, so a test can expect zero problems and still allow a note in the
  // log.
  int Problems(const LogCapture& p_log) const { return p_log.Count(LogLevel::Error) + p_log.Count(LogLevel::Warning); }

  // The order of these members matters: file_ is built from dir_, and store_ is destroyed before
  // dir_, so the database is closed while its folder's owner still lives.
  Testing::TempDir dir_;
  fs::path file_ = dir_ / "prefs.db";
  std::unique_ptr<PrefsStore> store_;
  LogCapture log_;

 private:
  PrefsStore* previous_;
};

// --- Both stores ---------------------------------------------------------------------------

enum class Backend { Memory, Sqlite };
// PrintToStringParamName builds the test names from this text, so it must hold only characters
// allowed in a test name.
void PrintTo(Backend p_backend, std::ostream* p_out) { *p_out << (p_backend == Backend::Memory ? "Memory" : "Sqlite"); }

class PrefsBackendTest : public testing::TestWithParam<Backend>, public PrefsFixture {
 protected:
  void SetUp() override {
    // The memory store goes in for both backends; for SQLite, Reopen at once replaces it with the
    // store on file_.
    Install(Engine::MakeMemoryPrefsStore());
    Reopen();
  }
  // Applies to each test of the suite: ordinary use, including deleting a key that was never set,
  // must log no warning or error.
  void TearDown() override { EXPECT_EQ(Problems(log_), 0) << log_.Dump(); }
  // The memory store lives on; the SQLite store is closed and read back from its file.
  void Reopen() {
    if (GetParam() == Backend::Sqlite) OpenFile(file_);
  }
};

INSTANTIATE_TEST_SUITE_P(Stores, PrefsBackendTest, testing::Values(Backend::Memory, Backend::Sqlite),
                         testing::PrintToStringParamName());

TEST_P(PrefsBackendTest, GettersAreTypedAndTheLastSetDecidesTheType) {
  // An empty expected value means the key must not exist at all.
  struct Case {
    const char* name;
    std::function<void()> write;
    std::optional<PrefValue> expected;
  };
  const Case cases[] = {
      {"never set", [] {}, std::nullopt},
      {"int", [] { PlayerPrefs::SetInt("k", 42); }, PrefValue(42)},
      {"zero int", [] { PlayerPrefs::SetInt("k", 0); }, PrefValue(0)},
      {"float", [] { PlayerPrefs::SetFloat("k", 2.5f); }, PrefValue(2.5f)},
      {"string", [] { PlayerPrefs::SetString("k", "hello"); }, PrefValue("hello")},
      {"empty string", [] { PlayerPrefs::SetString("k", ""); }, PrefValue("")},
      {"string replaces int",
       [] {
         // The string "5" looks like a number, yet GetInt must afterwards give its default: the
         // value is not converted and the old int 5 must not show through.
         PlayerPrefs::SetInt("k", 5);
         PlayerPrefs::SetString("k", "5");
       },
       PrefValue("5")},
      {"float replaces string",
       [] {
         PlayerPrefs::SetString("k", "x");
         PlayerPrefs::SetFloat("k", 0.25f);
       },
       PrefValue(0.25f)},
      {"int replaces float",
       [] {
         // Both values equal 1, so only the stored type tells them apart: GetFloat must fall back
         // to its default once the int is set.
         PlayerPrefs::SetFloat("k", 1.f);
         PlayerPrefs::SetInt("k", 1);
       },
       PrefValue(1)},
      {"deleted",
       [] {
         PlayerPrefs::SetInt("k", 1);
         PlayerPrefs::DeleteKey("k");
       },
       std::nullopt},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    // The cases share one store and the key "k", so what the previous case left has to go first.
    PlayerPrefs::DeleteAll();
    one.write();
    ExpectValue("k", one.expected);
    // The check is made twice, first on the live store and then after reopening, so a value that
    // is right in memory but wrong in the file is caught too.
    Reopen();
    ExpectValue("k", one.expected);
  }
}

TEST_P(PrefsBackendTest, ValuesAndKeysReadBackExactlyAfterReopening) {
  // Edges of each type: the int limits, a float that decimal text could round, signed zero, the
  // smallest denormal, infinity and NaN. The quotes and the DROP TABLE text, in values and keys,
  // would break a store that pasted them into its SQL, and the empty string must work as a key
  // like any other.
  const std::pair<std::string, PrefValue> values[] = {
      {"int min", std::numeric_limits<std::int32_t>::min()},
      {"int max", std::numeric_limits<std::int32_t>::max()},
      {"tenth", 0.1f},
      {"negative zero", -0.0f},
      {"smallest float", std::numeric_limits<float>::denorm_min()},
      {"largest float", std::numeric_limits<float>::max()},
      {"minus infinity", -std::numeric_limits<float>::infinity()},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"quotes", "O'Brien said \"hi\"; DROP TABLE prefs; --"},
      {"unicode", "h\u00e9llo w\u00f6rld \u2713 \u65e5\u672c\u8a9e \U0001F642"},
      {"long", std::string(100000, 'x')},
      {"", "the empty key"},
      {"key with 'quotes' and \"more\"", 7},
      {"\u043a\u043b\u044e\u0447 \U0001F511", 8},
  };
  for (const auto& [key, value] : values) {
    // The setter is chosen by the type the variant holds; if constexpr keeps only the matching
    // call, so the others need not compile for that type.
    std::visit(
        [&key = key](const auto& p_value) {  // clang 14 captures a structured binding only this way
          using T = std::decay_t<decltype(p_value)>;
          if constexpr (std::is_same_v<T, std::int32_t>) PlayerPrefs::SetInt(key, p_value);
          if constexpr (std::is_same_v<T, float>) PlayerPrefs::SetFloat(key, p_value);
          if constexpr (std::is_same_v<T, std::string>) PlayerPrefs::SetString(key, p_value);
        },
        value);
  }
  // Everything is written before the one reopen, so a key that overwrote another's row would show
  // up below.
  Reopen();
  for (const auto& [key, value] : values) ExpectValue(key, value);
}

TEST_P(PrefsBackendTest, DeleteKeyAndDeleteAllLast) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetFloat("b", 2.f);
  PlayerPrefs::SetString("c", "3");
  PlayerPrefs::DeleteKey("b");
  // Deleting what is not there must be silent; TearDown fails on any warning.
  PlayerPrefs::DeleteKey("never set");
  Reopen();
  ExpectValue("a", 1);
  ExpectValue("b", std::nullopt);
  ExpectValue("c", "3");

  PlayerPrefs::DeleteAll();
  Reopen();
  for (const char* key : {"a", "b", "c"}) ExpectValue(key, std::nullopt);
  // The store has to stay usable after DeleteAll, not merely be empty.
  PlayerPrefs::SetInt("after", 4);
  PlayerPrefs::Save();
  Reopen();
  ExpectValue("after", 4);
}

TEST(PlayerPrefsTest, WithoutAStoreGettersReturnDefaultsAndSettersDoNothing) {
  // This test does not use PrefsFixture, so it keeps the earlier store and puts it back itself on
  // the last line.
  PrefsStore* const previous = PlayerPrefs::Store();
  PlayerPrefs::Use(nullptr);
  EXPECT_EQ(PlayerPrefs::Store(), nullptr);
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::SetFloat("k", 1.f);
  PlayerPrefs::SetString("k", "1");
  PlayerPrefs::DeleteKey("k");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  ExpectValue("k", std::nullopt);

  const auto store = Engine::MakeMemoryPrefsStore();
  // The local unique_ptr owns the store and PlayerPrefs only points at it, so the earlier store
  // must be put back before the function ends.
  PlayerPrefs::Use(store.get());
  EXPECT_EQ(PlayerPrefs::Store(), store.get());
  ExpectValue("k", std::nullopt);  // nothing was held back for a later store
  PlayerPrefs::Use(previous);
}

// --- The SQLite file ----------------------------------------------------------------------------

class SqlitePrefsTest : public testing::Test, public PrefsFixture {};

TEST_F(SqlitePrefsTest, ASessionThatOnlyReadsLeavesNoFile) {
  // Two folder levels are missing here, so the check on "not" also shows whether a mere read
  // creates folders.
  const fs::path file = dir_ / "not" / "yet" / "prefs.db";
  OpenFile(file);
  ExpectValue("k", std::nullopt);
  PlayerPrefs::DeleteKey("k");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  // Closing comes before the check, so a file created on close would be noticed too.
  Install(nullptr);
  EXPECT_FALSE(fs::exists(dir_ / "not"));

  OpenFile(file);
  PlayerPrefs::SetInt("k", 1);
  // Checked with the store still open and without Save: the first Set creates the folders and the
  // file at once.
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(Problems(log_), 0) << log_.Dump();
}

TEST_F(SqlitePrefsTest, AZeroByteFileIsAnEmptyStore) {
  // SQLite takes a file of zero bytes as a valid empty database, so this must not be handled as
  // damage.
  WriteBytes(file_, "");
  OpenFile(file_);
  ExpectValue("k", std::nullopt);
  // Reading alone must not write a header or a table into the file.
  EXPECT_EQ(ReadBytes(file_), "");
  PlayerPrefs::SetString("k", "v");
  OpenFile(file_);
  ExpectValue("k", "v");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.corrupt"));
  EXPECT_EQ(Problems(log_), 0) << log_.Dump();
}

TEST_F(SqlitePrefsTest, RowsWithABadTypeOrValueAreSkippedOneWarningEach) {
  // Three good rows and six bad ones. 'whole' holds the integer 3 under the float code and is
  // accepted as 3.0, while 4294967296 is 2^32 and does not fit a 32-bit int. The rest have an
  // unknown code, a code that is text, or a value of the wrong kind.
  Exec(file_, std::string(kOurTable) +
                  "INSERT INTO prefs VALUES('good', 0, 7), ('name', 2, 'Ada'), ('whole', 1, 3),"
                  "('unknown type', 9, 1), ('type as text', 'zero', 1), ('int as text', 0, 'seven'),"
                  "('int too wide', 0, 4294967296), ('float as text', 1, 'x'), ('string as int', 2, 5)");
  const std::vector<std::string> bad = {"unknown type", "type as text",  "int as text",
                                        "int too wide", "float as text", "string as int"};
  OpenFile(file_);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Warning), static_cast<int>(bad.size())) << log_.Dump();
  for (const std::string& key : bad) {
    // The quotes around the key make the match exact, so a key that merely occurs within other
    // text is not counted.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"" + key + "\""), 1) << key;
    ExpectValue(key, std::nullopt);
  }
  ExpectValue("good", 7);
  ExpectValue("name", "Ada");
  ExpectValue("whole", 3.f);

  // Deleting a skipped key removes its row from the file too.
  PlayerPrefs::DeleteKey("unknown type");
  // A capture counts only from its creation, so this one sees the second opening alone while log_
  // still holds the first six warnings.
  const LogCapture reopened;
  OpenFile(file_);
  EXPECT_EQ(reopened.Count(LogLevel::Warning), static_cast<int>(bad.size()) - 1);
  EXPECT_EQ(reopened.Count(LogLevel::Warning, "unknown type"), 0);
}

TEST_F(SqlitePrefsTest, AFileThatCannotBeWrittenKeepsValuesInMemoryWithOneError) {
  // A regular file stands where the folder would have to be, so creating the folder fails for
  // every user, root included; permissions alone would not stop root.
  WriteBytes(dir_ / "blocker", "a file where the folder should be");
  const fs::path file = dir_ / "blocker" / "prefs.db";
  OpenFile(file);
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::SetString("other", "2");
  ExpectValue("k", 1);
  ExpectValue("other", "2");
  // Two writes but one error: the first failure is reported, and later values go on in memory
  // without repeating it.
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Error, file.string()), 1) << log_.Dump();
}

TEST_F(SqlitePrefsTest, AWriteCutShortByACrashIsRolledBackNotTreatedAsDamage) {
  OpenFile(file_);
  PlayerPrefs::SetInt("kept", 1);
  // Closed before the fork, because an SQLite connection must not be carried into a child process.
  Install(nullptr);
  // A one-page cache makes SQLite write into the file, leaving a hot journal, before the commit.
  const int status = InChild([&] {
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    // No COMMIT follows, so the changed value and the extra rows all belong to a transaction the
    // kill leaves unfinished.
    sqlite3_exec(db,
                 "PRAGMA cache_size=1; BEGIN; UPDATE prefs SET value = 2 WHERE key = 'kept';"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                 "INSERT INTO prefs SELECT 'extra' || i, 0, i FROM n;",
                 nullptr, nullptr, nullptr);
    ::raise(SIGKILL);
  });
  ASSERT_TRUE(KilledBySigkill(status)) << status;
  // Without the journal there would be nothing to roll back and the checks below would pass
  // without testing recovery.
  ASSERT_TRUE(fs::exists(dir_ / "prefs.db-journal"));

  OpenFile(file_);
  EXPECT_EQ(Problems(log_), 0) << log_.Dump();
  // The old 1, not the uncommitted 2: opening the file replayed the journal, and the extra rows
  // went with it.
  ExpectValue("kept", 1);
  ExpectValue("extra1", std::nullopt);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.corrupt"));
}

TEST_F(SqlitePrefsTest, AFileItMayNotReadIsReportedOnceAndLeftAlone) {
  OpenFile(file_);
  PlayerPrefs::SetString("k", "secret");
  Install(nullptr);
  fs::permissions(file_, fs::perms::none);
  const std::string before = ReadBytes(file_);

  // As an unprivileged user: permissions do not stop root.
  const int status = InChild([&] {
    // The group is given up first, since after setuid the process no longer has the right to
    // change it. A process that is not root skips the switch, and a failed one exits with 10,
    // which the parent turns into a skipped test.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    const LogCapture log;
    const auto store = Engine::MakeSqlitePrefsStore(file_);
    const bool oneError = log.Count(LogLevel::Error) == 1 && log.Count(LogLevel::Error, file_.string()) == 1 &&
                          log.Count(LogLevel::Error, "Permission denied") == 1;
    // The captured log dies with the child, so it is printed here; the exit code alone would not
    // show what was logged.
    if (!oneError) std::cerr << log.Dump();
    ::_exit(!oneError ? 11 : store->Get("k") ? 12 : 0);
  });
  // A child that crashed has no exit code, so this comes before WEXITSTATUS is read.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot switch to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "11: not exactly one clear error, 12: a value was read";
  EXPECT_EQ(ReadBytes(file_), before);
}

// DeleteAll is how a user resets everything: it clears an unreadable file away as well.
TEST_F(SqlitePrefsTest, DeleteAllMovesAnUnreadableFileAsideForAnEmptyOne) {
  WriteBytes(file_, "not a database");
  OpenFile(file_);
  PlayerPrefs::DeleteAll();
  // The old bytes are kept under the new name, so a reset does not destroy what might still be
  // recovered by hand.
  EXPECT_EQ(ReadBytes(dir_ / "prefs.db.corrupt"), "not a database");
  const LogCapture reopened;
  // The file opens without complaint now, so the damage is not reported again in the next session.
  OpenFile(file_);
  EXPECT_EQ(Problems(reopened), 0) << reopened.Dump();
}

// The file's journal mode: a new file uses the rollback journal; one switched to WAL keeps it.
class SqlitePrefsKillTest : public testing::TestWithParam<const char*>, public PrefsFixture {};

INSTANTIATE_TEST_SUITE_P(Journals, SqlitePrefsKillTest, testing::Values("DELETE", "WAL"),
                         [](const auto& p_info) { return std::string(p_info.param); });

TEST_P(SqlitePrefsKillTest, WritesSurviveSigkillRightAfterTheyReturn) {
  const bool wal = std::string(GetParam()) == "WAL";
  // SQLite records WAL mode in the database file itself, so the store opened later works in it
  // without asking. The table is created as well, so the store finds the layout it expects.
  if (wal) Exec(file_, std::string("PRAGMA journal_mode=WAL;") + kOurTable);
  // The store is made inside the child and SIGKILL lets no destructor run, so a write put off
  // until Save or close would be lost and the checks below would fail.
  const int status = InChild([&] {
    const auto store = Engine::MakeSqlitePrefsStore(file_);
    store->Set("kept", 1);
    // Set twice with different types, so both the type and the value must have been replaced in
    // the file.
    store->Set("retyped", std::string("old"));
    store->Set("retyped", 0.5f);
    store->Set("deleted", 3);
    store->Delete("deleted");
    store->Set("last", std::string("written just before the kill"));
    ::raise(SIGKILL);
  });
  ASSERT_TRUE(KilledBySigkill(status)) << status;
  // In WAL mode the writes are still in the log: reading them must not fold it into the file.
  const auto files = [&] { return ReadBytes(file_) + "|" + ReadBytes(dir_ / "prefs.db-wal"); };
  const std::string before = files();
  // Guards the premise of each variant: in WAL mode the writes must still sit in a non-empty log,
  // and with the rollback journal there must be no such log.
  ASSERT_EQ(fs::exists(dir_ / "prefs.db-wal") && fs::file_size(dir_ / "prefs.db-wal") > 0, wal);

  OpenFile(file_);
  EXPECT_EQ(Problems(log_), 0) << log_.Dump();
  ExpectValue("kept", 1);
  ExpectValue("retyped", 0.5f);
  ExpectValue("deleted", std::nullopt);
  ExpectValue("last", "written just before the kill");
  // SQLite by default folds the log into the database and deletes it when the last connection
  // closes, so the comparison has to come after closing to show that the store prevents this.
  Install(nullptr);
  EXPECT_EQ(files(), before);
}

// --- Files it cannot read --------------------------------------------------------------------------

struct UnreadableCase {
  // Also used as the test's name, so it must contain only letters, digits or underscores.
  const char* name;
  // Creates the file, or the folder, at the given path; it runs before the store is opened.
  std::function<void(const fs::path&)> make;
  const char* reason;  // in the error line
};
void PrintTo(const UnreadableCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

void MakeDamaged(const fs::path& p_file) {
  Exec(p_file, std::string(kOurTable) + "INSERT INTO prefs VALUES('k', 0, 1)");
  std::string bytes = ReadBytes(p_file);
  // With pages of 4096 bytes the table starts at the second one. The first page, with the file
  // header and the schema, stays whole, so SQLite accepts the file as a database and fails only
  // when it reads the rows.
  ASSERT_GT(bytes.size(), 4096u + 8);
  bytes.replace(4096, 8, std::string(8, '\xff'));  // the header of the table's first page
  WriteBytes(p_file, bytes);
}

// Content that SQLite itself rejects, either as no database or as a damaged one. These are the
// files that the first write moves aside.
const UnreadableCase kUnreadable[] = {
    {"GarbageBytes", [](const fs::path& p_p) { WriteBytes(p_p, std::string(5000, '?')); }, "file is not a database"},
    {"ShortGarbage", [](const fs::path& p_p) { WriteBytes(p_p, "hello"); }, "file is not a database"},
    {"DamagedPage", MakeDamaged, "damaged"},
};

// Files SQLite does not call damaged: they may be good files of another kind, so they stay.
const UnreadableCase kLeftAlone[] = {
    {"ForeignDatabase", [](const fs::path& p_p) { Exec(p_p, "CREATE TABLE scores(name TEXT)"); }, "no prefs table"},
    {"PrefsTableOfAnotherLayout", [](const fs::path& p_p) { Exec(p_p, "CREATE TABLE prefs(a, b)"); },
     "unexpected prefs table layout"},
    {"Directory",
     [](const fs::path& p_p) {
       // A folder with something in it, so that a snapshot would show its contents being moved or
       // removed.
       fs::create_directories(p_p / "inside");
       WriteBytes(p_p / "inside" / "note.txt", "kept");
     },
     "it is a directory"},
};

class UnreadablePrefsFileTest : public testing::TestWithParam<UnreadableCase>, public PrefsFixture {};

INSTANTIATE_TEST_SUITE_P(Files, UnreadablePrefsFileTest, testing::ValuesIn(kUnreadable),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_P(UnreadablePrefsFileTest, OneErrorThenEmptyUntouchedAndMovedAsideByTheFirstWrite) {
  const fs::path aside = dir_ / "prefs.db.corrupt";
  // An older file already has the name the store moves things to, so the move has to replace it
  // instead of failing.
  WriteBytes(aside, "an older unreadable file");
  GetParam().make(file_);
  const std::string before = Snapshot(file_);
  // Covers the whole folder, including the older file aside, so a stray journal or an early move
  // would show as well.
  const std::string folderBefore = Snapshot(dir_.path());

  OpenFile(file_);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Error, "\"" + file_.string() + "\""), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Error, GetParam().reason), 1) << log_.Dump();
  ExpectValue("k", std::nullopt);
  // Neither deleting a missing key nor Save has anything to write, so neither may trigger the
  // move.
  PlayerPrefs::DeleteKey("k");
  PlayerPrefs::Save();
  EXPECT_EQ(Snapshot(dir_.path()), folderBefore);

  // The first real write: it moves the old file aside with one warning naming the new place, and
  // the error from opening is not repeated.
  PlayerPrefs::SetString("theme", "dark");
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Warning, aside.string()), 1) << log_.Dump();
  // The moved file is byte for byte the one that could not be read, and the older one has been
  // replaced.
  EXPECT_EQ(Snapshot(aside), before);

  const LogCapture reopened;
  // A new session reads the value from a sound file and has nothing to report.
  OpenFile(file_);
  ExpectValue("theme", "dark");
  EXPECT_EQ(Problems(reopened), 0) << reopened.Dump();
}

// A damaged page of the store discarded the whole store, though SQLite could still read the
// pairing's row: the rows that can be read one by one are kept, and written to the new file when
// the damaged one is moved aside.
TEST_F(SqlitePrefsTest, ADamagedPageLosesOnlyTheRowsOnIt) {
  // The row that matters goes in first, so it lands on an early page, far from the one damaged
  // below.
  std::string sql = std::string(kOurTable) + "INSERT INTO prefs VALUES('pairing', 2, 'kept');";
  for (int i = 0; i < 300; ++i) {
    sql += "INSERT INTO prefs VALUES('filler" + std::to_string(i) + "', 2, '" + std::string(100, 'x') + "');";
  }
  Exec(file_, sql);
  std::string bytes = ReadBytes(file_);
  // The fillers alone are 300 times 100 bytes, at least 30000, so the file must exceed 5 pages
  // (20480 bytes). This makes sure the table is spread over several leaf pages.
  ASSERT_GT(bytes.size(), 5 * 4096u);
  const std::size_t lastPage = bytes.size() - 4096;  // a leaf of the newest fillers
  // The first eight bytes of a leaf page are its header; without them SQLite cannot find the rows
  // on that page, but it can still read the others.
  bytes.replace(lastPage, 8, std::string(8, '\xff'));
  WriteBytes(file_, bytes);

  OpenFile(file_);
  EXPECT_EQ(log_.Count(LogLevel::Error, "damaged"), 1) << log_.Dump();
  // Already available before any write: the rows were rescued into memory when the file was
  // opened.
  ExpectValue("pairing", "kept");
  PlayerPrefs::SetString("theme", "dark");
  EXPECT_TRUE(fs::exists(dir_ / "prefs.db.corrupt"));
  // Reopening shows that the rescued row was written to the new file along with "theme", and did
  // not live only in memory.
  OpenFile(file_);
  ExpectValue("pairing", "kept");
  ExpectValue("theme", "dark");
}

TEST_F(SqlitePrefsTest, AZeroByteFileIsSaidToBeEmpty) {
  WriteBytes(file_, "");
  OpenFile(file_);
  // The note is an Info line, so the user learns why nothing was found while the count of problems
  // stays at zero.
  EXPECT_EQ(log_.Count(LogLevel::Info, "is empty (0 bytes)"), 1) << log_.Dump();
  EXPECT_EQ(Problems(log_), 0) << log_.Dump();
}

// --- The user's data folder ------------------------------------------------------------------------

TEST(PrefsUserDataDirTest, FollowsTheEnvironmentAndIsCreated) {
  const Testing::TempDir dir;
  const char* const names[] = {"COMPANION_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  // Optional keeps an unset variable apart from an empty one, so each can be put back as it was.
  // The text is copied, as the pointer from getenv may not outlive a later setenv.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  const auto set = [&](int p_index, const std::optional<std::string>& p_value) {
    if (p_value)
      ::setenv(names[p_index], p_value->c_str(), 1);
    else
      ::unsetenv(names[p_index]);
  };
  struct Case {
    std::optional<std::string> own, xdg;
    fs::path expected;
  };
  const fs::path home = dir / "home";
  // The app's own variable is used as it is, and XDG_DATA_HOME gets "companion" added. An empty
  // own variable counts as unset, a relative XDG path is ignored, and both cases move on to the
  // next choice, ending at .local/share under HOME.
  const Case cases[] = {
      {(dir / "own").string(), (dir / "xdg").string(), dir / "own"},
      {"", (dir / "xdg").string(), dir / "xdg" / "companion"},
      {std::nullopt, "relative/xdg", home / ".local" / "share" / "companion"},
      {std::nullopt, std::nullopt, home / ".local" / "share" / "companion"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.expected.string());
    set(0, one.own);
    set(1, one.xdg);
    set(2, home.string());
    EXPECT_EQ(Engine::Paths::UserDataDir(), one.expected);
    // The call creates the folder and its parents; none of them exist in the fresh temp folder
    // before it.
    EXPECT_TRUE(fs::is_directory(one.expected));
  }
  // The environment belongs to the whole process, so tests that run later would otherwise see
  // these paths.
  for (int i = 0; i < 3; ++i) set(i, saved[i]);
}

}  // namespace

namespace {

// Pins: a file SQLite did not call damaged (another program's database, a folder) was moved
// aside by the first write. It is reported once and left alone; the session lives in memory.
class UnusablePrefsFileTest : public testing::TestWithParam<UnreadableCase>, public PrefsFixture {};

INSTANTIATE_TEST_SUITE_P(Files, UnusablePrefsFileTest, testing::ValuesIn(kLeftAlone),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_P(UnusablePrefsFileTest, OneErrorThenEmptyAndNeverMovedAside) {
  GetParam().make(file_);
  const std::string folderBefore = Snapshot(dir_.path());

  OpenFile(file_);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Error, "\"" + file_.string() + "\""), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Error, GetParam().reason), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Error, "left as it is"), 1) << log_.Dump();
  ExpectValue("k", std::nullopt);
  // Even DeleteAll, which moves a damaged file aside, must leave this one alone, and the store has
  // to go on working in memory afterwards.
  PlayerPrefs::SetString("theme", "dark");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("k", 3);
  ExpectValue("k", 3);
  // Still only the error from opening: three writes that could not reach the file add no line of
  // their own.
  EXPECT_EQ(Problems(log_), 1) << log_.Dump();
  // Closed first, so a write made on closing would change the snapshot.
  Install(nullptr);
  EXPECT_EQ(Snapshot(dir_.path()), folderBefore);
}

// Pins: a preferences file that another program held locked was taken for a damaged one and
// moved aside, losing the pairings, and the other program's next write failed. A locked file is
// waited for, then reported as locked and left alone; the other program commits and every stored
// value is still there afterwards.
struct LockCase {
  const char* name;
  const char* journal;  // the file's journal mode
  // The SQL begins a transaction and leaves it open, so the lock lasts until the test commits it.
  const char* lock;     // what the other program holds open
  bool readable;        // WAL lets readers in during another's write
};
void PrintTo(const LockCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

// BEGIN EXCLUSIVE on a rollback-journal file shuts out readers too. In WAL mode BEGIN IMMEDIATE
// blocks only other writers, so the stored values can still be read.
const LockCase kLocks[] = {
    {"ExclusiveWriteRollbackJournal", "DELETE", "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('other', 0, 9)", false},
    {"WriteInWal", "WAL", "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 0, 9)", true},
};

class LockedPrefsFileTest : public testing::TestWithParam<LockCase>, public PrefsFixture {};

INSTANTIATE_TEST_SUITE_P(Locks, LockedPrefsFileTest, testing::ValuesIn(kLocks),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_P(LockedPrefsFileTest, IsNotMovedAsideAndItsPairingsSurvive) {
  OpenFile(file_);
  PlayerPrefs::SetString("pairing", "stored pairing");
  PlayerPrefs::SetInt("starts", 4);
  // Changing the journal mode to WAL needs the file to itself, so the store has to be closed
  // before the next statement.
  Install(nullptr);
  Exec(file_, std::string("PRAGMA journal_mode=") + GetParam().journal);

  sqlite3* other = nullptr;
  // A second connection in this same process is enough to play the other program, since SQLite
  // locks connections against each other, not just processes.
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, GetParam().lock, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);

  // Under the exclusive lock the store comes up empty and reports the lock. In WAL mode it sees
  // the last commit, with the pairing but without the other program's unfinished row.
  OpenFile(file_);
  if (GetParam().readable) {
    ExpectValue("pairing", "stored pairing");
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
  } else {
    ExpectValue("pairing", std::nullopt);
    EXPECT_EQ(log_.Count(LogLevel::Error, "\"" + file_.string() + "\" is locked by another program"), 1) << log_.Dump();
  }
  PlayerPrefs::SetString("theme", "dark");  // cannot go through while the other write is open
  // This empties the session's values only. If it were held back and applied to the file later,
  // the stored pairing would be lost.
  PlayerPrefs::DeleteAll();
  ExpectValue("theme", std::nullopt);
  // One error in both cases, from different moments: with the rollback journal it was logged on
  // opening and the writes add nothing, while in WAL mode opening was silent and the first write
  // logs it.
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Error, "locked"), 1) << log_.Dump();
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.corrupt"));
  Install(nullptr);

  // The commit works only if the file is still in its place and the store has left no lock behind.
  EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
  sqlite3_close(other);
  const LogCapture reopened;
  OpenFile(file_);
  EXPECT_EQ(Problems(reopened), 0) << reopened.Dump();
  ExpectValue("pairing", "stored pairing");
  ExpectValue("starts", 4);
  // The other program's row arrived with its commit, beside the values that were there before.
  ExpectValue("other", 9);
  ExpectValue("theme", std::nullopt);
}

// Fault pinned: a new file in a folder the user may not write to was reported as "No such file or
// directory" (SQLite's last attempt opens it read-only), and nothing told the caller writes were lost.
TEST(ReadOnlyPrefsFileTest, AFolderItMayNotWriteToIsNamedAsTheCause) {
  const Testing::TempDir dir;
  const fs::path folder = dir / "data";
  fs::create_directories(folder);
  // Nobody may write to the folder, but others may enter and read it, so the unprivileged child
  // fails on creating the file and not on reaching the folder.
  fs::permissions(folder,
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
  // The child has to pass through the temp folder as well, so this one is opened to others too.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const int status = InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    const LogCapture log;
    const auto store = Engine::MakeSqlitePrefsStore(folder / "prefs.db");
    // A missing file is normal until something has to be stored, so no problem may be reported
    // before the first Set.
    if (!store->WriteProblem().empty()) ::_exit(13);
    store->Set("pairing", std::string("stored pairing"));
    const std::string problem = store->WriteProblem();
    // The cause must appear in both places, the log line and the text the caller can ask for, and
    // the misleading message in neither the log's errors nor instead of it.
    const bool named = log.Count(LogLevel::Error, "Permission denied") == 1 &&
                       log.Count(LogLevel::Error, "No such file") == 0 &&
                       problem.find("Permission denied") != std::string::npos;
    if (!named) std::cerr << log.Dump() << problem << "\n";
    ::_exit(named ? 0 : 11);
  });
  // Write access is given back before the checks that may leave the test early, so the temp folder
  // can be removed either way.
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot switch to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "11: the cause was not named, 13: a problem before any write";
}

// The read-only file keeps its clear message: one error naming the file and why, values kept in
// memory, the file unchanged.
TEST(ReadOnlyPrefsFileTest, WritesStayInMemoryWithOneClearError) {
  const Testing::TempDir dir;
  const fs::path file = dir / "prefs.db";
  {
    // The inner block closes this store before the permissions change, so the file is complete and
    // no connection with write access is left.
    const auto store = Engine::MakeSqlitePrefsStore(file);
    store->Set("pairing", std::string("stored pairing"));
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // With the folder read-only as well, neither a journal nor a file set aside can be created in
  // it.
  fs::permissions(dir.path(),
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string before = ReadBytes(file);
  const int status = InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    const LogCapture log;
    const auto store = Engine::MakeSqlitePrefsStore(file);
    store->Set("theme", std::string("dark"));
    const bool oneError = log.Count(LogLevel::Error) == 1 && log.Count(LogLevel::Error, file.string()) == 1 &&
                          log.Count(LogLevel::Error, "readonly") == 1 && log.Count(LogLevel::Warning) == 0;
    if (!oneError) std::cerr << log.Dump();
    // Two different things are kept: the value read from the file, and the new one that could not
    // be written to it.
    const bool kept = store->Get("pairing") == PrefValue(std::string("stored pairing")) &&
                      store->Get("theme") == PrefValue(std::string("dark"));
    ::_exit(!oneError ? 11 : !kept ? 12 : 0);
  });
  fs::permissions(dir.path(), fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot switch to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "11: not exactly one clear error, 12: a value was lost";
  // Read after the child has ended, so this covers both its writes and anything done while opening
  // the file.
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt"));
}

}  // namespace
