#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
thread_local std::uint64_t t_allocations = 0;
}

std::uint64_t Bench::Allocations() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t Bench::ThreadAllocations() { return t_allocations; }

void* operator new(std::size_t p_size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  if (void* memory = std::malloc(p_size ? p_size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t p_size) { return operator new(p_size); }
void operator delete(void* p_memory) noexcept { std::free(p_memory); }
void operator delete[](void* p_memory) noexcept { std::free(p_memory); }
void operator delete(void* p_memory, std::size_t) noexcept { std::free(p_memory); }
void operator delete[](void* p_memory, std::size_t) noexcept { std::free(p_memory); }
