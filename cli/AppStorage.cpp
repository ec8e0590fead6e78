/*
 * Decides where a command's preferences live: in the SQLite file when its folder can be had,
 * otherwise in a memory store wrapped so that it can tell why nothing is kept. Both come back as
 * the same interface, so a command runs the same way on either and learns of the loss only through
 * WriteProblem or the logged error.
 */
#include "cli/AppStorage.h"

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace Cli {

std::filesystem::path DataDir() { return Engine::Paths::UserDataDir(); }

std::filesystem::path DemoDataDir() { return DataDir() / "demo"; }

namespace {

// The memory store of a run whose data folder cannot be made: it says so when asked.
class UnkeptPrefsStore final : public Engine::PrefsStore {
 public:
  explicit UnkeptPrefsStore(std::string p_why) : why_(std::move(p_why)) {}
  std::optional<Engine::PrefValue> Get(const std::string& p_key) const override { return memory_->Get(p_key); }
  void Set(const std::string& p_key, const Engine::PrefValue& p_value) override { memory_->Set(p_key, p_value); }
  void Delete(const std::string& p_key) override { memory_->Delete(p_key); }
  void DeleteAll() override { memory_->DeleteAll(); }
  // Nothing to write out: the values stay in memory_ and go when this store is destroyed.
  void Save() override {}
  std::string WriteProblem() const override { return why_; }

 private:
  std::unique_ptr<Engine::PrefsStore> memory_ = Engine::MakeMemoryPrefsStore();
  std::string why_;
};

}  // namespace

std::unique_ptr<Engine::PrefsStore> OpenPreferences(const std::filesystem::path& p_dir) {
  if (!Engine::Paths::EnsurePrivateDir(p_dir)) {
    Engine::Log::Error("preferences: nothing will be kept after this run");
    return std::make_unique<UnkeptPrefsStore>("the data folder \"" + p_dir.string() + "\" cannot be created");
  }
  return Engine::MakeSqlitePrefsStore(p_dir / kPreferencesFile);
}

}  // namespace Cli
