/*
 * Draws random indices from one generator, seeded on first use and shared by its callers.
 */
#include "widgets/CollectionExtensions.h"

namespace Haldor::ExtensionMethods {

std::mt19937& RandomGenerator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

std::size_t RandomIndex(std::size_t p_count) {
  // Both bounds are inclusive: a count of 4 draws 0 to 3, while 0 would wrap around.
  std::uniform_int_distribution<std::size_t> pick(0, p_count - 1);
  return pick(RandomGenerator());
}

}  // namespace Haldor::ExtensionMethods
