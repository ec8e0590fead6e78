// Key equality for every dictionary keyed by a console: equal values, the value as the hash.
#pragma once

#include <cstddef>
#include <memory>

#include "app/GlobalTypes.h"
#include "binding/collections/EngineDictionary.h"

class ConsoleComparer final : public IEqualityComparer<Console> {
 public:
  // One shared instance, created on first use.
  static const std::shared_ptr<const ConsoleComparer>& Instance();

  bool Equals(const Console& p_a, const Console& p_b) const override;
  std::size_t GetHashCode(const Console& p_key) const override;
};
