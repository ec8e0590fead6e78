/*
 * Compares and hashes pairing outcomes by value for keyed tables, through one shared instance
 * without state.
 */
#include "screens/CompanionErrorsComparer.h"

#include <cstdint>

using Haldor::Companion::CompanionErrors;

const std::shared_ptr<const CompanionErrorsComparer>& CompanionErrorsComparer::Instance() {
  static const std::shared_ptr<const CompanionErrorsComparer> instance = std::make_shared<CompanionErrorsComparer>();
  return instance;
}

bool CompanionErrorsComparer::Equals(const CompanionErrors& p_a, const CompanionErrors& p_b) const {
  return p_a == p_b;
}

std::size_t CompanionErrorsComparer::GetHashCode(const CompanionErrors& p_key) const {
  // Passing through 32 unsigned bits avoids sign extension: -1 hashes to 4294967295.
  return static_cast<std::size_t>(static_cast<std::uint32_t>(p_key));
}
