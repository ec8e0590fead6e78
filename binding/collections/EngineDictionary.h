// A hash dictionary that the engine stores as two parallel arrays and rebuilds after loading.
// The live dictionary is created on first need; reads of a dictionary never filled create
// nothing. Scenes are built in code: a scene builder fills `keys` and `values` and then calls
// OnAfterDeserialize(), as loading would.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Only the editor's drawing of dictionaries reads KeyType.
class DrawableDictionary {
 public:
  virtual ~DrawableDictionary() = default;
  std::string KeyType;
};

// Key hashing and equality for an EngineDictionary.
template <class TKey>
class IEqualityComparer {
 public:
  virtual ~IEqualityComparer() = default;
  virtual bool Equals(const TKey& p_a, const TKey& p_b) const = 0;
  virtual std::size_t GetHashCode(const TKey& p_key) const = 0;
};

template <class TKey>
class DefaultEqualityComparer final : public IEqualityComparer<TKey> {
 public:
  bool Equals(const TKey& p_a, const TKey& p_b) const override { return p_a == p_b; }
  std::size_t GetHashCode(const TKey& p_key) const override { return std::hash<TKey>{}(p_key); }
};

// An indexer read of an absent key: the caller checks ContainsKey or uses TryGetValue.
class KeyNotFoundException : public std::out_of_range {
 public:
  KeyNotFoundException() : std::out_of_range("The given key was not present in the dictionary.") {}
};

template <class TKey, class TValue>
class EngineDictionary : public DrawableDictionary {
 public:
  using ComparerPtr = std::shared_ptr<const IEqualityComparer<TKey>>;
  struct Hash {
    ComparerPtr comparer;
    std::size_t operator()(const TKey& p_key) const { return comparer->GetHashCode(p_key); }
  };
  struct Equal {
    ComparerPtr comparer;
    bool operator()(const TKey& p_a, const TKey& p_b) const { return comparer->Equals(p_a, p_b); }
  };
  using Map = std::unordered_map<TKey, TValue, Hash, Equal>;
  using Pair = std::pair<const TKey, TValue>;

  // A copy (an instantiated template object) has its own live dictionary.
  EngineDictionary(const EngineDictionary& p_other)
      : DrawableDictionary(p_other),
        keys(p_other.keys),
        values(p_other.values),
        dict(p_other.dict ? std::make_unique<Map>(*p_other.dict) : nullptr) {}
  EngineDictionary& operator=(const EngineDictionary& p_other) {
    if (this != &p_other) {
      EngineDictionary copy(p_other);
      *this = std::move(copy);
    }
    return *this;
  }
  EngineDictionary(EngineDictionary&&) noexcept = default;
  EngineDictionary& operator=(EngineDictionary&&) noexcept = default;
  ~EngineDictionary() override = default;

  int Count() const { return dict ? static_cast<int>(dict->size()) : 0; }
  bool IsReadOnly() const { return false; }
  bool ContainsKey(const TKey& p_key) const { return dict && dict->find(p_key) != dict->end(); }
  bool Contains(const std::pair<TKey, TValue>& p_pair) const {
    if (!dict) return false;
    const auto it = dict->find(p_pair.first);
    return it != dict->end() && it->second == p_pair.second;
  }
  bool TryGetValue(const TKey& p_key, TValue& p_value) const {
    if (dict) {
      if (const auto it = dict->find(p_key); it != dict->end()) {
        p_value = it->second;
        return true;
      }
    }
    p_value = TValue{};
    return false;
  }
  // Throws KeyNotFoundException for an absent key.
  const TValue& Item(const TKey& p_key) const {
    if (dict) {
      if (const auto it = dict->find(p_key); it != dict->end()) return it->second;
    }
    throw KeyNotFoundException();
  }
  const TValue& operator[](const TKey& p_key) const { return Item(p_key); }
  // Sets (adds or replaces).
  void Item(const TKey& p_key, TValue p_value) { Live()[p_key] = std::move(p_value); }

  // Fails (std::invalid_argument) when the key is there already.
  void Add(const TKey& p_key, TValue p_value) {
    if (!Live().emplace(p_key, std::move(p_value)).second) {
      throw std::invalid_argument("An item with the same key has already been added.");
    }
  }
  void Add(const std::pair<TKey, TValue>& p_pair) { Add(p_pair.first, p_pair.second); }
  bool Remove(const TKey& p_key) { return dict && dict->erase(p_key) > 0; }
  // Removes the key only while it maps to that value.
  bool Remove(const std::pair<TKey, TValue>& p_pair) { return Contains(p_pair) && Remove(p_pair.first); }
  void Clear() {
    if (dict) dict->clear();
  }
  void CopyTo(std::vector<std::pair<TKey, TValue>>& p_array, int p_arrayIndex) const {
    if (!dict) return;
    if (p_arrayIndex < 0 || static_cast<std::size_t>(p_arrayIndex) + dict->size() > p_array.size()) {
      throw std::out_of_range("CopyTo: the destination is too small for the dictionary");
    }
    auto at = static_cast<std::size_t>(p_arrayIndex);
    for (const auto& pair : *dict) p_array[at++] = pair;
  }
  std::vector<TKey> Keys() {
    std::vector<TKey> out;
    for (const auto& pair : Live()) out.push_back(pair.first);
    return out;
  }
  std::vector<TValue> Values() {
    std::vector<TValue> out;
    for (const auto& pair : Live()) out.push_back(pair.second);
    return out;
  }
  auto begin() const { return View().begin(); }
  auto end() const { return View().end(); }

  ComparerPtr Comparer() const { return dict ? dict->key_eq().comparer : DefaultComparer(); }
  // Key hashing and equality from now on. The entries present are hashed again with it, so a
  // comparer that disagrees with the previous one cannot strand them.
  void SetComparer(ComparerPtr p_comparer) {
    if (!p_comparer) p_comparer = DefaultComparer();
    Map rebuilt(Live().size(), Hash{p_comparer}, Equal{p_comparer});
    for (auto& pair : *dict) rebuilt.insert_or_assign(pair.first, std::move(pair.second));
    *dict = std::move(rebuilt);
  }

  // Before the engine stores the object: the entries into `keys` and `values`, or both absent
  // when there are none.
  void OnBeforeSerialize() {
    if (!dict || dict->empty()) {
      keys.reset();
      values.reset();
      return;
    }
    keys.emplace();
    values.emplace();
    keys->reserve(dict->size());
    values->reserve(dict->size());
    for (const auto& pair : *dict) {
      keys->push_back(pair.first);
      values->push_back(pair.second);
    }
  }
  // After the engine has loaded the object: rebuilds from `keys` and `values` (a repeated key
  // keeps its last value; a missing value is the default), calls OnDeserialize(), and drops the
  // arrays.
  void OnAfterDeserialize() {
    if (keys && values) {
      if (dict) {
        dict->clear();
      } else {
        dict = std::make_unique<Map>(keys->size(), Hash{DefaultComparer()}, Equal{DefaultComparer()});
      }
      for (std::size_t index = 0; index < keys->size(); ++index) {
        (*dict)[(*keys)[index]] = index < values->size() ? (*values)[index] : TValue{};
      }
    }
    OnDeserialize();
    keys.reset();
    values.reset();
  }

  // Stored with the scene or asset; absent while the app runs.
  std::optional<std::vector<TKey>> keys;
  std::optional<std::vector<TValue>> values;

 protected:
  EngineDictionary() = default;
  // Called after every rebuild; subclasses install their key comparer here.
  virtual void OnDeserialize() {}

 private:
  static ComparerPtr DefaultComparer() {
    static const ComparerPtr comparer = std::make_shared<DefaultEqualityComparer<TKey>>();
    return comparer;
  }
  Map& Live() {
    if (!dict) dict = std::make_unique<Map>(0, Hash{DefaultComparer()}, Equal{DefaultComparer()});
    return *dict;
  }
  const Map& View() const {
    static const Map empty(0, Hash{DefaultComparer()}, Equal{DefaultComparer()});
    return dict ? *dict : empty;
  }

  // The live dictionary; never stored.
  std::unique_ptr<Map> dict;
};
