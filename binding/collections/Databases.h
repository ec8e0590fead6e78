// Read-only dictionaries with a numeric key that also find the nearest id below or above a key.
// Both scan the entries once (with equal ids the first entry wins); the integer database gives
// the same entries as walking the keys one by one would, without a walk as long as the key range.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>

#include "binding/collections/DataAssetDictionary.h"

namespace Haldor::DataAssets::Collections {

// The index of the entry with the largest id not above p_key (p_below) or the smallest id not
// below it; the first entry among equal ids. NaN ids and keys never match.
template <class TKey, class TKeyValue>
std::optional<std::size_t> ClosestIdIndex(const std::vector<TKeyValue>& p_items, TKey p_key, bool p_below) {
  std::optional<std::size_t> best;
  TKey bestId{};
  for (std::size_t index = 0; index < p_items.size(); ++index) {
    const TKey id = p_items[index].Id();
    const bool onSide = p_below ? id <= p_key : id >= p_key;
    if (!onSide) continue;
    if (!best || (p_below ? id > bestId : id < bestId)) {
      best = index;
      bestId = id;
    }
  }
  return best;
}

// GetMaxKey, GetMinKey and the two nearest-key reads over a numeric key.
template <class TKey, class TValue, class TKeyValue>
class NumericDatabase : public DataAssetDictionaryReadOnly<TKey, TValue, TKeyValue> {
 public:
  // The largest id; with no entries, the key type's lowest value.
  TKey GetMaxKey() const {
    TKey max = std::numeric_limits<TKey>::lowest();
    for (const auto& entry : this->items) max = entry.Id() > max ? entry.Id() : max;
    return max;
  }
  // The smallest id; with no entries, the key type's highest value.
  TKey GetMinKey() const {
    TKey min = std::numeric_limits<TKey>::max();
    for (const auto& entry : this->items) min = entry.Id() < min ? entry.Id() : min;
    return min;
  }

 protected:
  TValue Closest(TKey p_key, bool p_below) const {
    const auto index = ClosestIdIndex(this->items, p_key, p_below);
    return index ? this->items[*index].Value() : TValue{};
  }
};

}  // namespace Haldor::DataAssets::Collections

// Key: a 32-bit float.
template <class TValue, class TIntKeyValue>
class FloatDatabase : public Haldor::DataAssets::Collections::NumericDatabase<float, TValue, TIntKeyValue> {
 public:
  // The value of the largest id not above the key; the default when there is none.
  TValue GetClosestValueLower(float p_key) const { return this->Closest(p_key, true); }
  // The value of the smallest id not below the key (an integer, compared as a float).
  TValue GetClosestValueUpper(int p_key) const { return this->Closest(static_cast<float>(p_key), false); }
};

// Key: a 32-bit signed integer.
template <class TValue, class TIntKeyValue>
class IntDatabase : public Haldor::DataAssets::Collections::NumericDatabase<int, TValue, TIntKeyValue> {
 public:
  TValue GetClosestValueLower(int p_key) const { return this->Closest(p_key, true); }
  TValue GetClosestValueUpper(int p_key) const { return this->Closest(p_key, false); }
};
