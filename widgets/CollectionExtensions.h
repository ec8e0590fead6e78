// The collection, array, enumeration-name and random helpers of Haldor::ExtensionMethods: plain
// templates over the standard containers, with no engine type, so that any file may use them
// cheaply (widgets/ExtensionMethods.h adds the scene and render helpers).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/EnumNames.h"

namespace Haldor::ExtensionMethods {

template <class T, class F>
auto Convert(const std::vector<T>& p_value, F&& p_func) {
  std::vector<std::decay_t<decltype(p_func(p_value.front()))>> out;
  out.reserve(p_value.size());
  for (const T& element : p_value) out.push_back(p_func(element));
  return out;
}

// The first key, in the dictionary's enumeration order, that the predicate accepts; the key
// type's default otherwise. Any range of key/value pairs serves as the dictionary.
template <class Dictionary, class P>
auto FindKey(const Dictionary& p_value, P&& p_predicateKey) {
  using TKey = std::decay_t<decltype(std::begin(p_value)->first)>;
  for (const auto& entry : p_value) {
    if (p_predicateKey(entry.first)) return TKey(entry.first);
  }
  return TKey{};
}

// Chunks of p_size elements in order; the last one holds the remainder when there is one.
// A size below 1 is a programmer error.
template <class T>
std::vector<std::vector<T>> Fragment(const std::vector<T>& p_value, std::size_t p_size) {
  if (p_size < 1) throw std::invalid_argument("Fragment: the chunk size must be at least 1");
  std::vector<std::vector<T>> chunks;
  chunks.reserve((p_value.size() + p_size - 1) / p_size);
  for (std::size_t at = 0; at < p_value.size(); at += p_size) {
    const std::size_t end = std::min(p_value.size(), at + p_size);
    chunks.emplace_back(p_value.begin() + static_cast<std::ptrdiff_t>(at),
                        p_value.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return chunks;
}

// The value whose name matches, ignoring case (ASCII). A name of no value throws
// std::invalid_argument: callers pass known names.
template <class T>
T ToEnum(std::string_view p_value) {
  for (const auto& [value, name] : EnumNames<T>::values) {
    if (detail::EqualsIgnoringCase(name, p_value)) return value;
  }
  throw std::invalid_argument("Requested value '" + std::string(p_value) + "' was not found.");
}

// ---- random helpers ----

// The generator behind the random helpers; tests seed it.
std::mt19937& RandomGenerator();
// A uniformly drawn index in [0, p_count); p_count must be above 0.
std::size_t RandomIndex(std::size_t p_count);

template <class T>
T RandomEnum() {
  const auto& values = EnumNames<T>::values;
  return values[RandomIndex(values.size())].first;
}

// The element at a uniformly drawn position (enumeration order); T's default when empty.
template <class C>
auto GetRandomElement(const C& p_collection) {
  using T = std::decay_t<decltype(*std::begin(p_collection))>;
  const auto count = static_cast<std::size_t>(std::distance(std::begin(p_collection), std::end(p_collection)));
  if (count == 0) return T{};
  auto it = std::begin(p_collection);
  std::advance(it, static_cast<std::ptrdiff_t>(RandomIndex(count)));
  return T(*it);
}

// The largest selected value, starting from the result type's default (an empty sequence gives it).
template <class C, class F>
auto Max(const C& p_list, F&& p_selector) {
  using R = std::decay_t<decltype(p_selector(*std::begin(p_list)))>;
  R best{};
  for (const auto& element : p_list) {
    R value = p_selector(element);
    if (best < value) best = std::move(value);
  }
  return best;
}

// A new list of the elements of p_list, in order, that p_toRemove does not hold.
template <class T>
std::vector<T> RemoveAll(const std::vector<T>& p_list, const std::vector<T>& p_toRemove) {
  std::vector<T> out;
  for (const T& element : p_list) {
    if (std::find(p_toRemove.begin(), p_toRemove.end(), element) == p_toRemove.end()) out.push_back(element);
  }
  return out;
}

// New lists under the same keys; the elements themselves are copied as they are (pointers shared).
template <class TKey, class TValue>
std::map<TKey, std::vector<TValue>> Clone(const std::map<TKey, std::vector<TValue>>& p_clonable) {
  std::map<TKey, std::vector<TValue>> out;
  for (const auto& [key, list] : p_clonable) out.emplace(key, std::vector<TValue>(list.begin(), list.end()));
  return out;
}

}  // namespace Haldor::ExtensionMethods
