// Counts heap allocations of the whole benchmark binary, so a benchmark can report how many one
// operation costs.
#pragma once

#include <cstdint>

namespace Bench {
std::uint64_t Allocations();
}
