// Counts heap allocations of the whole benchmark binary, so a benchmark can report how many one
// operation costs, in all and per thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Bench {
// Every thread's allocations so far.
std::uint64_t Allocations();
// With BENCH_TRACE_ALLOCATIONS set in the environment, every allocation between
// TraceAllocations(true) and TraceAllocations(false) writes its call stack to stderr
// ("=== allocation", then the frames; addr2line -f -C -i -e <binary> turns them into names).
void TraceAllocations(bool p_on);
// The calling thread's alone (the library's own threads allocate on their own).
std::uint64_t ThreadAllocations();
// Each thread's count so far, in the order the threads first allocated (threads that ended
// keep their place); taken without allocating.
struct ThreadCounts {
  std::array<std::uint64_t, 64> counts{};
  std::size_t threads = 0;
};
ThreadCounts AllocationsPerThread();
// The calling thread's place in ThreadCounts (it takes one if it has not allocated yet).
std::size_t ThreadIndex();
}  // namespace Bench
