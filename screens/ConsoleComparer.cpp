/*
 * Compares and hashes consoles by their numeric value, so equal keys give equal hashes.
 */
#include "screens/ConsoleComparer.h"

#include <cstdint>

const std::shared_ptr<const ConsoleComparer>& ConsoleComparer::Instance() {
  static const std::shared_ptr<const ConsoleComparer> instance = std::make_shared<ConsoleComparer>();
  return instance;
}

bool ConsoleComparer::Equals(const Console& p_a, const Console& p_b) const { return p_a == p_b; }

std::size_t ConsoleComparer::GetHashCode(const Console& p_key) const {
  // The unsigned 32-bit step keeps a negative value from being sign-extended.
  return static_cast<std::size_t>(static_cast<std::uint32_t>(p_key));
}
