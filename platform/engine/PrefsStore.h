// Key/value storage behind PlayerPrefs. A value is an int, a float or a UTF-8 string; a key
// holds one value of one type at a time. The runtime owns the store and installs it with
// PlayerPrefs::Use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

using PrefValue = std::variant<std::int32_t, float, std::string>;

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual std::optional<PrefValue> Get(const std::string& p_key) const = 0;
  virtual void Set(const std::string& p_key, const PrefValue& p_value) = 0;
  virtual void Delete(const std::string& p_key) = 0;
  virtual void DeleteAll() = 0;
  // Every write is already durable when it returns; Save only flushes what a backend buffers.
  virtual void Save() = 0;
  // Why writes stay in memory ("cannot write ...: Permission denied"); empty while they reach
  // the store's file (or the store keeps nothing by design).
  virtual std::string WriteProblem() const { return {}; }
};

// Lives and dies with the process; what a test or a headless run uses.
std::unique_ptr<PrefsStore> MakeMemoryPrefsStore();

// One SQLite file, usually in Paths::UserDataDir(). Reads come from a cache loaded at open; each
// write goes through to the file in its own transaction, waiting a while for another program's
// lock. A missing file is created by the first write; one SQLite calls not a database or corrupt
// is reported once, read as empty and moved aside to "<file>.corrupt" by the first write; any other
// file it cannot use (locked, another program's database, a folder) is reported once and left alone.
std::unique_ptr<PrefsStore> MakeSqlitePrefsStore(const std::filesystem::path& p_file);

}  // namespace Engine
