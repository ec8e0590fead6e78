// Id/value dictionary assets: a list of entries searched linearly by id (the first match wins;
// later entries with the same id are never found). An absent id is reported, never a failure:
// reading it logs an error line and gives the value type's default; writing it logs an error
// line and writes nothing. Callers that may miss check ContainsKey first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "binding/collections/DataAssetCollection.h"
#include "binding/collections/IdValue.h"
#include "binding/variables/ValueKinds.h"
#include "platform/engine/Log.h"

namespace Haldor::DataAssets::Collections {

// The index of the first entry whose Id equals the key by the key kind's equality (exact for
// integers, NaN matching NaN for floats, identity for engine objects).
template <class TKey, class TKeyValue>
std::optional<std::size_t> FindIdIndex(const std::vector<TKeyValue>& p_items, const TKey& p_key) {
  for (std::size_t index = 0; index < p_items.size(); ++index) {
    if (Variables::SameItem<TKey>(p_key, p_items[index].Id())) return index;
  }
  return std::nullopt;
}

template <class TKey>
void ReportAbsentId(const Engine::Object& p_dictionary, const TKey& p_key, const char* p_outcome) {
  Engine::Log::Error("Dictionary '" + p_dictionary.name() + "' has no entry with the id " + Variables::ItemText(p_key) +
                     "; " + p_outcome + ".");
}

// What both dictionary kinds share: the entries and the look-up.
template <class TKey, class TValue, class TKeyValue>
class DataAssetDictionaryBase : public DataAssetList<TKeyValue> {
 public:
  bool ContainsKey(const TKey& p_key) const { return FindIdIndex(this->items, p_key).has_value(); }
  // The Value of the first entry with that id; an absent id logs an error and gives the default.
  TValue Item(const TKey& p_key) const {
    if (const auto index = FindIdIndex(this->items, p_key)) return this->items[*index].Value();
    ReportAbsentId(*this, p_key, "reading it gives the default");
    return TValue{};
  }
  TValue operator[](const TKey& p_key) const { return Item(p_key); }
};

template <class TKey, class TValue, class TKeyValue>
requires std::is_base_of_v<IIdValue<TKey, TValue>, TKeyValue>
class DataAssetDictionary : public DataAssetDictionaryBase<TKey, TValue, TKeyValue> {
 public:
  using DataAssetDictionaryBase<TKey, TValue, TKeyValue>::Item;
  bool IsReadOnly() const override { return false; }
  // Writes the Value of the first entry with that id; never adds an entry. An absent id logs an
  // error and writes nothing.
  void Item(const TKey& p_key, TValue p_value) {
    if (const auto index = FindIdIndex(this->items, p_key)) {
      this->items[*index].Value(std::move(p_value));
      return;
    }
    ReportAbsentId(*this, p_key, "nothing is written");
  }
};

template <class TKey, class TValue, class TKeyValue>
requires std::is_base_of_v<IIdValueReadOnly<TKey, TValue>, TKeyValue>
class DataAssetDictionaryReadOnly : public DataAssetDictionaryBase<TKey, TValue, TKeyValue> {
 public:
  bool IsReadOnly() const override { return true; }
};

}  // namespace Haldor::DataAssets::Collections
