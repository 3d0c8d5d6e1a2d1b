#include "platform/base/TORVMemoryManager.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> g_failAfter{-1};

bool InjectedFailure() noexcept {
  long left = g_failAfter.load(std::memory_order_relaxed);
  if (left < 0) return false;
  if (left == 0) return true;
  g_failAfter.store(left - 1, std::memory_order_relaxed);
  return false;
}
}  // namespace

void* TORVMemoryManager::Allocate(std::size_t size) noexcept {
  if (InjectedFailure()) return nullptr;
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
