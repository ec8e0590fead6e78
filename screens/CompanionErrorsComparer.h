// Key equality for the tables keyed by a pairing outcome: equal values, the value as the hash.
#pragma once

#include <cstddef>
#include <memory>

#include "binding/collections/EngineDictionary.h"
#include "pairing/CompanionErrors.h"

class CompanionErrorsComparer final : public IEqualityComparer<Haldor::Companion::CompanionErrors> {
 public:
  // One shared instance, created on first use.
  static const std::shared_ptr<const CompanionErrorsComparer>& Instance();

  bool Equals(const Haldor::Companion::CompanionErrors& p_a,
              const Haldor::Companion::CompanionErrors& p_b) const override;
  std::size_t GetHashCode(const Haldor::Companion::CompanionErrors& p_key) const override;
};
