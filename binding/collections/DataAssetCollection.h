// List assets: a data asset holding an ordered list that every holder shares. Every list
// operation forwards to Items(); index errors are the list's (std::out_of_range), never a
// read outside it.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "binding/variables/ValueKinds.h"
#include "platform/engine/DataAsset.h"

namespace Haldor::DataAssets::Collections {

template <class T>
class DataAssetCollection : public Engine::DataAsset {
 public:
  using List = std::vector<T>;
  using reference = typename List::reference;
  using const_reference = typename List::const_reference;

  virtual List& Items() = 0;
  virtual const List& Items() const = 0;
  virtual void Items(List p_items) = 0;
  virtual bool IsReadOnly() const = 0;

  reference operator[](int p_index) { return Items().at(Index(p_index)); }
  const_reference operator[](int p_index) const { return Items().at(Index(p_index)); }
  int Count() const { return static_cast<int>(Items().size()); }

  void Add(T p_item) { Items().push_back(std::move(p_item)); }
  // Adds only what the list does not contain yet.
  void AddUnique(T p_item) {
    if (!Contains(p_item)) Add(std::move(p_item));
  }
  void Clear() { Items().clear(); }
  bool Contains(const T& p_item) const { return IndexOf(p_item) >= 0; }
  // Copies every item into p_array from p_arrayIndex on; fails when they do not fit.
  void CopyTo(std::vector<T>& p_array, int p_arrayIndex) const {
    if (p_arrayIndex < 0 || static_cast<std::size_t>(p_arrayIndex) + Items().size() > p_array.size()) {
      throw std::out_of_range("CopyTo: the destination is too small for the list");
    }
    std::copy(Items().begin(), Items().end(), p_array.begin() + p_arrayIndex);
  }
  auto begin() { return Items().begin(); }
  auto end() { return Items().end(); }
  auto begin() const { return Items().begin(); }
  auto end() const { return Items().end(); }
  // The index of the first equal item, or -1.
  int IndexOf(const T& p_item) const {
    const List& items = Items();
    for (std::size_t index = 0; index < items.size(); ++index) {
      if (Variables::SameItem<T>(items[index], p_item)) return static_cast<int>(index);
    }
    return -1;
  }
  void Insert(int p_index, T p_item) {
    if (p_index < 0 || p_index > Count()) throw std::out_of_range("Insert: index outside the list");
    Items().insert(Items().begin() + p_index, std::move(p_item));
  }
  // Removes the first equal item; false when there is none.
  bool Remove(const T& p_item) {
    const int index = IndexOf(p_item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }
  void RemoveAt(int p_index) { Items().erase(Items().begin() + static_cast<std::ptrdiff_t>(Index(p_index))); }
  // The first item the predicate accepts, or T's default.
  T Find(const std::function<bool(const T&)>& p_match) const {
    for (const T& item : Items()) {
      if (p_match(item)) return item;
    }
    return T{};
  }
  bool Exists(const std::function<bool(const T&)>& p_match) const {
    return std::any_of(Items().begin(), Items().end(), [&](const T& p_item) { return p_match(p_item); });
  }

  operator List&() { return Items(); }  // NOLINT(google-explicit-constructor): the asset reads as its list

 private:
  std::size_t Index(int p_index) const {
    if (p_index < 0 || p_index >= Count()) throw std::out_of_range("index outside the list");
    return static_cast<std::size_t>(p_index);
  }
};

template <class T>
class DataAssetList : public DataAssetCollection<T> {
 public:
  using typename DataAssetCollection<T>::List;

  List& Items() override { return items; }
  const List& Items() const override { return items; }
  void Items(List p_items) override { items = std::move(p_items); }
  bool IsReadOnly() const override { return false; }

  List items;
};

}  // namespace Haldor::DataAssets::Collections
