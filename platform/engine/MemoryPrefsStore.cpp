/*
 * Keeps preferences in a map inside the store object, so they vanish with it; callers reach the
 * class only through the PrefsStore pointer that the factory returns.
 */
#include <map>

#include "platform/engine/PrefsStore.h"

namespace Engine {
namespace {

class MemoryPrefsStore final : public PrefsStore {
 public:
  std::optional<PrefValue> Get(const std::string& p_key) const override {
    const auto found = values_.find(p_key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }
  void Set(const std::string& p_key, const PrefValue& p_value) override { values_.insert_or_assign(p_key, p_value); }
  void Delete(const std::string& p_key) override { values_.erase(p_key); }
  void DeleteAll() override { values_.clear(); }
  // Set and Delete have already changed the only copy there is.
  void Save() override {}

 private:
  std::map<std::string, PrefValue> values_;
};

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefsStore() { return std::make_unique<MemoryPrefsStore>(); }

}  // namespace Engine
