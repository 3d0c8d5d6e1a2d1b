#pragma once
#include <cstddef>
#include <new>

#include "platform/base/TORVBaseExport.h"

// The one source of heap memory for the framework and the product: every block is
// obtained with Allocate and returned with Deallocate, on malloc and free.
class TORVBASE_EXPORT TORVMemoryManager {
 public:
  // Never returns a block of fewer than one byte; null when memory is exhausted.
  static void* Allocate(std::size_t size) noexcept;
  // Null is ignored.
  static void Deallocate(void* block) noexcept;
  // Like realloc; on failure the old block is left as it was and null is returned.
  static void* Reallocate(void* block, std::size_t size) noexcept;

  // Test hook: after `count` more successful allocations every allocation fails;
  // a negative count (the default) turns failure injection off.
  static void SetFailAfter(long count) noexcept;
};

// Base for classes whose objects are allocated by TORVMemoryManager. Empty, so it
// costs nothing in the objects that derive from it.
struct TORVMemoryManaged {
  static void* operator new(std::size_t size) {
    void* block = TORVMemoryManager::Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return TORVMemoryManager::Allocate(size);
  }
  static void operator delete(void* block) noexcept { TORVMemoryManager::Deallocate(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept {
    TORVMemoryManager::Deallocate(block);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};

// Standard-container allocator on TORVMemoryManager.
template <class T>
struct TORVAllocator {
  using value_type = T;
  TORVAllocator() noexcept = default;
  template <class U>
  TORVAllocator(const TORVAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* block = TORVMemoryManager::Allocate(n * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t) noexcept { TORVMemoryManager::Deallocate(block); }
  template <class U>
  bool operator==(const TORVAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const TORVAllocator<U>&) const noexcept { return false; }
};
