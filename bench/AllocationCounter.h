// Counts heap allocations of the whole benchmark binary, so a benchmark can report how many one
// operation costs.
#pragma once

#include <cstdint>

namespace Bench {
// Every thread's allocations so far.
std::uint64_t Allocations();
// The calling thread's alone (the library's own threads allocate on their own).
std::uint64_t ThreadAllocations();
}
