// The preferences file: one SQLite table, a read cache, every write its own durable transaction.
//
// Opening never changes the file. It is checked through a read-only connection. A file SQLite
// calls not a database or corrupt is reported in one error line and read as empty; the first
// write then moves it aside to "<file>.corrupt" and starts anew. Any other file it cannot use
// (locked by another program past the busy time-out, not our layout, not a file at all, not
// readable) is reported and left as it is: the session keeps its preferences in memory.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <limits>
#include <map>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/PrefsStore.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// The type column holds the index of the value's alternative in PrefValue.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;
static_assert(std::is_same_v<PrefValue, std::variant<std::int32_t, float, std::string>>);

constexpr const char* kSetup =
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// Our table's columns as pragma_table_info lists them: name and primary-key position.
constexpr const char* kExpectedColumns = "key:1 type:0 value:0 ";

// How long a connection waits for another program's lock before giving up.
constexpr int kBusyTimeoutMs = 2000;

using Db = std::unique_ptr<sqlite3, decltype([](sqlite3* p_db) { sqlite3_close_v2(p_db); })>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype([](sqlite3_stmt* p_stmt) { sqlite3_finalize(p_stmt); })>;

struct Failure {
  int code;  // an SQLite result code
  std::string reason;
};

bool IsLocked(const Failure& p_failure) {
  const int primary = p_failure.code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only what SQLite itself calls damaged may be moved aside: anything else may be a good file.
bool IsDamaged(const Failure& p_failure) {
  const int primary = p_failure.code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Quoted(const fs::path& p_path) { return "\"" + p_path.string() + "\""; }

fs::path WithSuffix(fs::path p_path, const char* p_suffix) { return p_path += p_suffix; }

// The connection's last error, with the system's reason when the file itself could not be used.
Failure LastFailure(sqlite3* p_db) {
  if (!p_db) return {SQLITE_NOMEM, "out of memory"};
  Failure failure{sqlite3_extended_errcode(p_db), sqlite3_errmsg(p_db)};
  const int primary = failure.code & 0xff;
  const int systemError = sqlite3_system_errno(p_db);
  if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && systemError != 0) {
    failure.reason += ": " + std::generic_category().message(systemError);
  }
  return failure;
}

Statement Prepare(sqlite3* p_db, const char* p_sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(p_db, p_sql, -1, &raw, nullptr);
  return Statement(raw);
}

std::string ColumnText(sqlite3_stmt* p_statement, int p_column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(p_statement, p_column));
  const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(p_statement, p_column));
  return text ? std::string(text, bytes) : std::string();
}

// The integrity and the layout of an open file. A database without any table (a zero-byte file
// is one) is a valid empty store.
std::optional<Failure> Validate(sqlite3* p_db, bool* p_hasTable) {
  Statement check = Prepare(p_db, "PRAGMA quick_check(1)");
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return LastFailure(p_db);
  std::string verdict = ColumnText(check.get(), 0);
  if (verdict == "ok") verdict.clear();
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  if (!verdict.empty()) return Failure{SQLITE_CORRUPT, "damaged: " + verdict};

  Statement columns = Prepare(p_db, "SELECT name, pk FROM pragma_table_info('prefs')");
  if (!columns) return LastFailure(p_db);
  std::string layout;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    layout += ColumnText(columns.get(), 0) + ":" + ColumnText(columns.get(), 1) + " ";
  }
  if (rc != SQLITE_DONE) return LastFailure(p_db);
  *p_hasTable = !layout.empty();
  if (*p_hasTable) {
    if (layout == kExpectedColumns) return std::nullopt;
    return Failure{SQLITE_MISMATCH, "unexpected prefs table layout"};
  }
  Statement tables = Prepare(p_db, "SELECT count(*) FROM sqlite_schema");
  if (!tables || sqlite3_step(tables.get()) != SQLITE_ROW) return LastFailure(p_db);
  if (sqlite3_column_int(tables.get(), 0) == 0) return std::nullopt;
  return Failure{SQLITE_MISMATCH, "no prefs table"};
}

// One stored row's value, or why it cannot be used.
std::variant<PrefValue, std::string> Decode(sqlite3_stmt* p_row) {
  if (sqlite3_column_type(p_row, 1) != SQLITE_INTEGER) return std::string("type is not a number");
  const sqlite3_int64 type = sqlite3_column_int64(p_row, 1);
  const int storage = sqlite3_column_type(p_row, 2);
  switch (type) {
    case kTypeInt: {
      const sqlite3_int64 value = storage == SQLITE_INTEGER ? sqlite3_column_int64(p_row, 2) : 0;
      if (storage != SQLITE_INTEGER || value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        return std::string("an int whose value is not a 32-bit integer");
      }
      return PrefValue(static_cast<std::int32_t>(value));
    }
    case kTypeFloat: {
      // SQLite keeps a NaN as NULL.
      if (storage == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
      if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
        return std::string("a float whose value is not a number");
      }
      const double value = sqlite3_column_double(p_row, 2);
      // A hand-written double beyond the float range reads as infinity.
      if (std::fabs(value) > std::numeric_limits<float>::max()) {
        const float infinity = std::numeric_limits<float>::infinity();
        return PrefValue(value > 0 ? infinity : -infinity);
      }
      return PrefValue(static_cast<float>(value));
    }
    case kTypeString:
      if (storage == SQLITE_TEXT) return PrefValue(ColumnText(p_row, 2));
      return std::string("a string whose value is not text");
    default:
      return "unknown type " + std::to_string(type);
  }
}

class SqlitePrefsStore final : public PrefsStore {
 public:
  explicit SqlitePrefsStore(fs::path p_file) : file_(std::move(p_file)) { Open(); }

  std::optional<PrefValue> Get(const std::string& p_key) const override {
    const auto found = cache_.find(p_key);
    if (found == cache_.end()) return std::nullopt;
    return found->second;
  }

  void Set(const std::string& p_key, const PrefValue& p_value) override {
    cache_.insert_or_assign(p_key, p_value);
    if (!OpenForWriting()) return;
    Write(p_key, p_value);
  }

  bool Write(const std::string& p_key, const PrefValue& p_value) {
    sqlite3_stmt* statement = upsert_.get();
    BindText(statement, 1, p_key);
    sqlite3_bind_int(statement, 2, static_cast<int>(p_value.index()));
    if (const auto* number = std::get_if<std::int32_t>(&p_value)) {
      sqlite3_bind_int(statement, 3, *number);
    } else if (const auto* real = std::get_if<float>(&p_value)) {
      sqlite3_bind_double(statement, 3, *real);
    } else {
      BindText(statement, 3, std::get<std::string>(p_value));
    }
    return Run(statement);
  }

  void Delete(const std::string& p_key) override {
    cache_.erase(p_key);
    // Only a file holding our table can hold the key (even in a row skipped at load).
    if (state_ != State::Ready || !OpenForWriting()) return;
    BindText(delete_.get(), 1, p_key);
    Run(delete_.get());
  }

  // Also the way out of an unreadable file: it is moved aside for a new, empty one.
  void DeleteAll() override {
    cache_.clear();
    if ((state_ != State::Ready && state_ != State::Unreadable) || !OpenForWriting()) return;
    Run(deleteAll_.get());
  }

  // Each write has already been committed with a full sync.
  void Save() override {}

  std::string WriteProblem() const override { return writeProblem_; }

 private:
  enum class State {
    NoTable,     // no file yet, or a valid database without our table: created by the first write
    Ready,       // the file holds our table
    Unreadable,  // not a database or corrupt, reported at open; moved aside by the first write
    MemoryOnly,  // unusable at open, or writing failed once: the rest of the session lives in the cache
  };

  void Open() {
    std::error_code error;
    const fs::file_status status = fs::status(file_, error);
    if (status.type() == fs::file_type::not_found) return;
    std::optional<Failure> failure;
    if (error) {
      failure = Failure{SQLITE_CANTOPEN, error.message()};
    } else if (fs::is_directory(status)) {
      failure = Failure{SQLITE_CANTOPEN, "it is a directory"};
    } else if (!fs::is_regular_file(status)) {
      failure = Failure{SQLITE_CANTOPEN, "it is not a regular file"};
    } else {
      failure = Load(SQLITE_OPEN_READONLY);
      // A write cut short by a crash left a journal that only a writable connection can roll
      // back: let SQLite restore the last committed state.
      if (failure && (failure->code & 0xff) == SQLITE_READONLY) {
        failure = Load(SQLITE_OPEN_READWRITE);
      }
    }
    if (!failure) {
      if (fs::file_size(file_, error) == 0 && !error) {
        Log::Info("PlayerPrefs: " + Quoted(file_) + " is empty (0 bytes); starting with no preferences");
      }
      return;
    }
    cache_.clear();
    if (IsDamaged(*failure)) {
      state_ = State::Unreadable;
      cache_ = Salvage();
      Log::Error("PlayerPrefs: cannot read " + Quoted(file_) + " (" + failure->reason + "); " +
                 (cache_.empty()
                      ? std::string("starting with empty preferences")
                      : "kept the " + std::to_string(cache_.size()) + " entries that could still be read one by one"));
      return;
    }
    state_ = State::MemoryOnly;
    writeProblem_ = "cannot use " + Quoted(file_) + " (" + failure->reason + ")";
    const std::string what = IsLocked(*failure)
                                 ? Quoted(file_) + " is locked by another program (" + failure->reason + ")"
                                 : "cannot read " + Quoted(file_) + " (" + failure->reason + ")";
    Log::Error("PlayerPrefs: " + what +
               "; the file is left as it is and preferences are kept in memory for this session only");
  }

  // The rows of a damaged file that can still be read, each looked up by its row id on its own
  // (a scan stops at the first damaged page; a lookup only needs the pages on its own path).
  // SQLite's recovery extension is not in every build, so this is done by hand.
  std::map<std::string, PrefValue> Salvage() const {
    std::map<std::string, PrefValue> rows;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Db db(raw);
    if (rc != SQLITE_OK) return rows;
    Statement one = Prepare(db.get(), "SELECT key, type, value FROM prefs WHERE rowid = ?");
    if (!one) return rows;
    // Row ids grow with every replacement: probe past the largest one a scan could still see.
    sqlite3_int64 largest = 0;
    if (Statement ids = Prepare(db.get(), "SELECT rowid FROM prefs")) {
      while (sqlite3_step(ids.get()) == SQLITE_ROW) largest = std::max(largest, sqlite3_column_int64(ids.get(), 0));
    }
    constexpr sqlite3_int64 kProbeBeyond = 4096;
    for (sqlite3_int64 rowid = 1; rowid <= largest + kProbeBeyond; ++rowid) {
      sqlite3_reset(one.get());
      sqlite3_bind_int64(one.get(), 1, rowid);
      if (sqlite3_step(one.get()) != SQLITE_ROW || sqlite3_column_type(one.get(), 0) != SQLITE_TEXT) continue;
      auto decoded = Decode(one.get());
      if (auto* value = std::get_if<PrefValue>(&decoded)) rows.insert_or_assign(ColumnText(one.get(), 0), *value);
    }
    return rows;
  }

  std::optional<Failure> Load(int p_openFlags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &raw, p_openFlags, nullptr);
    const Db db(raw);
    if (rc != SQLITE_OK) return LastFailure(raw);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    bool hasTable = false;
    if (auto failure = Validate(db.get(), &hasTable)) return failure;
    state_ = hasTable ? State::Ready : State::NoTable;
    if (!hasTable) return std::nullopt;

    Statement rows = Prepare(db.get(), "SELECT key, type, value FROM prefs");
    if (!rows) return LastFailure(db.get());
    std::map<std::string, PrefValue> values;
    std::vector<std::string> skipped;
    int step = SQLITE_OK;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
      if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) {
        skipped.emplace_back("a row whose key is not text");
        continue;
      }
      std::string key = ColumnText(rows.get(), 0);
      auto decoded = Decode(rows.get());
      if (auto* value = std::get_if<PrefValue>(&decoded)) {
        values.insert_or_assign(std::move(key), std::move(*value));
      } else {
        skipped.push_back("key \"" + key + "\" (" + std::get<std::string>(decoded) + ")");
      }
    }
    if (step != SQLITE_DONE) return LastFailure(db.get());
    for (const std::string& what : skipped) {
      Log::Warning("PlayerPrefs: skipping " + what + " in " + Quoted(file_));
    }
    cache_ = std::move(values);
    return std::nullopt;
  }

  bool OpenForWriting() {
    if (db_) return true;
    if (state_ == State::MemoryOnly) return false;
    const bool replacing = state_ == State::Unreadable;
    if (replacing && !MoveAside()) return false;
    std::error_code error;
    if (file_.has_parent_path() && !fs::is_directory(file_.parent_path(), error)) {
      const mode_t previous = ::umask(077);  // a new folder is the user's alone
      fs::create_directories(file_.parent_path(), error);
      ::umask(previous);
    }
    if (error) return Fail("cannot create its folder: " + error.message());
    // The stored pairings live here: a new file is the user's alone whatever the umask (SQLite
    // gives its journal the same mode).
    if (const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);

    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file_.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) return Fail(AccessProblem().value_or(LastFailure(raw).reason));
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    if (sqlite3_exec(db_.get(), kSetup, nullptr, nullptr, nullptr) == SQLITE_OK) {
      upsert_ = Prepare(db_.get(), "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)");
      delete_ = Prepare(db_.get(), "DELETE FROM prefs WHERE key = ?");
      deleteAll_ = Prepare(db_.get(), "DELETE FROM prefs");
    }
    if (!upsert_ || !delete_ || !deleteAll_) return Fail(LastFailure(db_.get()).reason);
    state_ = State::Ready;
    // What was saved from the damaged file goes into the new one, in one transaction.
    if (replacing && !cache_.empty()) {
      sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr);
      for (const auto& [key, value] : cache_) {
        if (!Write(key, value)) return false;
      }
      if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Fail(LastFailure(db_.get()).reason);
      }
    }
    return true;
  }

  // Keeps the unreadable file (and any journal beside it) as "<file>.corrupt", replacing an
  // older one, so the new file starts clean and the old one can still be looked at.
  bool MoveAside() {
    const fs::path aside = WithSuffix(file_, ".corrupt");
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      const fs::path from = WithSuffix(file_, suffix);
      const fs::path to = WithSuffix(aside, suffix);
      std::error_code error;
      fs::remove_all(to, error);
      std::error_code missing;
      if (!error && fs::symlink_status(from, missing).type() != fs::file_type::not_found) {
        fs::rename(from, to, error);
      }
      if (error) return Fail("cannot move it aside to " + Quoted(aside) + ": " + error.message());
    }
    Log::Warning("PlayerPrefs: moved the unreadable " + Quoted(file_) + " aside to " + Quoted(aside) +
                 "; starting a new file");
    state_ = State::NoTable;
    return true;
  }

  // No destructor for the bound text: Run resets the statement before the string can go away.
  static void BindText(sqlite3_stmt* p_statement, int p_index, const std::string& p_text) {
    sqlite3_bind_text(p_statement, p_index, p_text.data(), static_cast<int>(p_text.size()), nullptr);
  }

  bool Run(sqlite3_stmt* p_statement) {
    const int rc = sqlite3_step(p_statement);
    const std::string reason = rc == SQLITE_DONE ? std::string() : LastFailure(db_.get()).reason;
    sqlite3_reset(p_statement);
    sqlite3_clear_bindings(p_statement);
    if (rc != SQLITE_DONE) return Fail(reason);
    return true;
  }

  // SQLite tells the last system error of its attempts: a new file in a folder we may not write
  // to reads as "No such file or directory" (its read-only retry). Asked first-hand instead.
  std::optional<std::string> AccessProblem() const {
    std::error_code missing;
    if (fs::exists(file_, missing)) {
      if (::access(file_.c_str(), W_OK) != 0) {
        return "the file is not writable: " + std::generic_category().message(errno);
      }
    }
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      return "its folder " + Quoted(folder) + " is not writable: " + std::generic_category().message(errno);
    }
    return std::nullopt;
  }

  bool Fail(const std::string& p_reason) {
    writeProblem_ = "cannot write " + Quoted(file_) + " (" + p_reason + ")";
    Log::Error("PlayerPrefs: cannot write " + Quoted(file_) + " (" + p_reason +
               "); changes are kept in memory for this session only");
    state_ = State::MemoryOnly;
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    db_.reset();
    return false;
  }

  fs::path file_;
  State state_ = State::NoTable;
  std::string writeProblem_;
  std::map<std::string, PrefValue> cache_;
  Db db_;  // the writable connection, opened by the first write
  Statement upsert_;
  Statement delete_;
  Statement deleteAll_;
};

}  // namespace

std::unique_ptr<PrefsStore> MakeSqlitePrefsStore(const std::filesystem::path& p_file) {
  // A write beyond the file-size limit must fail with an error the store reports (EFBIG), not
  // end the app the way SIGXFSZ does by default.
  std::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<SqlitePrefsStore>(p_file);
}

}  // namespace Engine
