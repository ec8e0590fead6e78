// The names of an enumeration's values, for parsing names (ToEnum) and drawing values
// (RandomEnum). An enumeration takes part by specialising EnumNames with a `values` table.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "app/GlobalTypes.h"

namespace Haldor::ExtensionMethods {

// Declared but not defined, so ToEnum or RandomEnum on an enumeration without a specialisation
// fails to compile.
template <class T>
struct EnumNames;

template <>
struct EnumNames<::Console> {
  // A new value needs its row and a larger array size. A size above the number of rows still
  // compiles, but leaves pairs with an empty name that RandomEnum could draw.
  static constexpr std::array<std::pair<::Console, std::string_view>, 6> values{{{::Console::None, "None"},
                                                                                 {::Console::PS4, "PS4"},
                                                                                 {::Console::Switch, "Switch"},
                                                                                 {::Console::XB1, "XB1"},
                                                                                 {::Console::Steam, "Steam"},
                                                                                 {::Console::PS5, "PS5"}}};
};

template <>
struct EnumNames<::Platform> {
  static constexpr std::array<std::pair<::Platform, std::string_view>, 4> values{
      {{::Platform::PS4, "PS4"}, {::Platform::XB1, "XB1"}, {::Platform::ALL, "ALL"}, {::Platform::PC, "PC"}}};
};

template <>
struct EnumNames<::SKU> {
  // ALL is a row like the others, so RandomEnum can return it.
  static constexpr std::array<std::pair<::SKU, std::string_view>, 4> values{
      {{::SKU::QX, "QX"}, {::SKU::ZEP, "ZEP"}, {::SKU::RW, "RW"}, {::SKU::ALL, "ALL"}}};
};

namespace detail {
constexpr bool EqualsIgnoringCase(std::string_view p_a, std::string_view p_b) {
  // Besides settling unequal names early, this keeps p_b[i] in range below.
  if (p_a.size() != p_b.size()) return false;
  for (std::size_t i = 0; i < p_a.size(); ++i) {
    // Folds only A to Z, whatever the locale: 'S' becomes 's', so "ps4" matches "PS4", while
    // digits and non-ASCII bytes must match exactly.
    auto lower = [](char p_c) { return p_c >= 'A' && p_c <= 'Z' ? static_cast<char>(p_c - 'A' + 'a') : p_c; };
    if (lower(p_a[i]) != lower(p_b[i])) return false;
  }
  return true;
}
}  // namespace detail

}  // namespace Haldor::ExtensionMethods
