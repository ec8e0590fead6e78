// A reference to a text of the localization package: the key of a term ("MENU_PLAY"). Scenes and
// bindings hold terms, and read their text in the current language through Localized().
#pragma once

#include <compare>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Haldor {

class Term final {
 public:
  Term() = default;
  // Implicit both ways, so a term and its key can be used in place of each other.
  Term(std::string p_value) : Value(std::move(p_value)) {}                 // NOLINT(google-explicit-constructor)
  Term(const char* p_value) : Value(p_value == nullptr ? "" : p_value) {}  // NOLINT
  Term(std::string_view p_value) : Value(p_value) {}                       // NOLINT
  operator const std::string&() const { return Value; }                    // NOLINT

  const std::string& ToString() const { return Value; }

  // The term's text in the current language, with the right-to-left fixing a screen needs;
  // the key itself when no sheet has the term.
  std::string Localized() const;

  friend bool operator==(const Term&, const Term&) = default;
  friend auto operator<=>(const Term&, const Term&) =
      default;  // NOLINT(modernize-use-nullptr): clang-tidy 14 misreads the defaulted comparison
  // Tests and logs print the key.
  friend std::ostream& operator<<(std::ostream& p_out, const Term& p_term) { return p_out << p_term.Value; }

  // The key of the term.
  std::string Value;
};

}  // namespace Haldor

template <>
struct std::hash<Haldor::Term> {
  std::size_t operator()(const Haldor::Term& p_term) const noexcept { return std::hash<std::string>{}(p_term.Value); }
};
