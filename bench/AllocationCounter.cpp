/*
 * Replaces the global operator new and delete with versions on malloc and free, so that memory
 * requested through these forms of new passes through Count first. Count raises a process-wide
 * total, a thread-local tally and the thread's entry in a fixed table, and the Bench functions
 * read these back. The counts are never reset, so a caller takes one reading before the work and
 * subtracts it from one taken after.
 */
#include "bench/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};

// A fixed table, so that counting never allocates: a thread takes a slot at its first allocation.
constexpr std::size_t kThreads = std::tuple_size_v<decltype(Bench::ThreadCounts::counts)>;
std::array<std::atomic<std::uint64_t>, kThreads> g_perThread{};
std::atomic<std::size_t> g_threads{0};

struct ThreadSlot {
  std::atomic<std::uint64_t>* count = nullptr;
  std::size_t index = 0;
  std::uint64_t own = 0;
};
// Constant-initialised and trivially destructible, so the first use from inside operator new runs
// no constructor that could allocate.
thread_local ThreadSlot t_slot;

// The atomic increment gives each thread its own index. The first 64 threads get 0 to 63 and a
// table entry; the next gets 64 and shares the overflow counter, which AllocationsPerThread does
// not report.
void TakeSlot() {
  if (t_slot.count) return;
  static std::atomic<std::uint64_t> overflow{0};
  t_slot.index = g_threads.fetch_add(1, std::memory_order_relaxed);
  t_slot.count = t_slot.index < kThreads ? &g_perThread[t_slot.index] : &overflow;
}

// While tracing, every allocation writes its call stack to stderr, without allocating itself.
std::atomic<bool> g_trace{false};
thread_local bool t_tracing = false;

void Trace() {
  // backtrace may itself allocate and come back here through Count; the flag ends that recursion.
  if (t_tracing) return;
  t_tracing = true;
  void* frames[24];
  const int count = backtrace(frames, 24);
  static constexpr char kLine[] = "=== allocation\n";
  [[maybe_unused]] const ssize_t written = write(2, kLine, sizeof kLine - 1);
  // Writes straight to the descriptor, where backtrace_symbols would allocate its result.
  backtrace_symbols_fd(frames, count, 2);
  t_tracing = false;
}

void Count() {
  if (g_trace.load(std::memory_order_relaxed)) Trace();
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_slot.own;
  TakeSlot();
  t_slot.count->fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void Bench::TraceAllocations(bool p_on) {
  // Only switching on depends on the environment; switching off takes effect regardless.
  if (p_on && std::getenv("BENCH_TRACE_ALLOCATIONS") == nullptr) return;
  if (p_on) {
    void* frames[4];
    backtrace(frames, 4);  // its first call loads what it needs, which allocates
  }
  g_trace.store(p_on, std::memory_order_relaxed);
}
std::uint64_t Bench::Allocations() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t Bench::ThreadAllocations() { return t_slot.own; }

// May return 64 or more for a late thread, so compare it with ThreadCounts::threads before
// indexing.
std::size_t Bench::ThreadIndex() {
  TakeSlot();
  return t_slot.index;
}

Bench::ThreadCounts Bench::AllocationsPerThread() {
  ThreadCounts counts;
  // g_threads goes on rising past the table: 70 threads still give 64 entries.
  counts.threads = std::min(g_threads.load(), kThreads);
  for (std::size_t i = 0; i < counts.threads; ++i) counts.counts[i] = g_perThread[i].load(std::memory_order_relaxed);
  return counts;
}

// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): the counting
// replacements of the global allocation functions sit on malloc and free themselves.
void* operator new(std::size_t p_size) {
  Count();
  // malloc(0) may return null, which would look like exhausted memory, so a request for 0 bytes
  // asks for 1.
  if (void* memory = std::malloc(p_size ? p_size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t p_size) { return operator new(p_size); }
void* operator new(std::size_t p_size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(p_size ? p_size : 1);
}
void* operator new[](std::size_t p_size, const std::nothrow_t& p_tag) noexcept { return operator new(p_size, p_tag); }
void operator delete(void* p_memory) noexcept { std::free(p_memory); }
void operator delete[](void* p_memory) noexcept { std::free(p_memory); }
void operator delete(void* p_memory, std::size_t) noexcept { std::free(p_memory); }
void operator delete[](void* p_memory, std::size_t) noexcept { std::free(p_memory); }
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
