/*
 * Puts malloc, realloc and free behind one shared countdown that can make allocations fail on
 * purpose.
 */
#include "platform/base/TORVMemoryManager.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> g_failAfter{-1};

// One count for every thread: two threads allocating at once each take their own step.
bool InjectedFailure() noexcept {
  long left = g_failAfter.load(std::memory_order_relaxed);
  // A failed exchange reloads left, so concurrent callers each take a step of their own. With a
  // count of 1, the first call sees 1 and succeeds, the next sees 0 and fails; a negative count
  // skips the loop.
  while (left > 0 && !g_failAfter.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  return left == 0;
}
}  // namespace

void* TORVMemoryManager::Allocate(std::size_t size) noexcept {
  if (InjectedFailure()) return nullptr;
  // malloc(0) may return null, which a caller would take for exhausted memory.
  return std::malloc(size == 0 ? 1 : size);
}

void TORVMemoryManager::Deallocate(void* block) noexcept { std::free(block); }

void* TORVMemoryManager::Reallocate(void* block, std::size_t size) noexcept {
  if (InjectedFailure()) return nullptr;
  return std::realloc(block, size == 0 ? 1 : size);
}

void TORVMemoryManager::SetFailAfter(long count) noexcept {
  g_failAfter.store(count, std::memory_order_relaxed);
}
