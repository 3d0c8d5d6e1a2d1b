#pragma once
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/base/TORVArray.h"

// A typed array on the TORVArray functions. The memory block is taken on the first
// Add, so an array that is never filled costs no heap block. Freeing the array
// destroys its elements: handles release what they hold, strings are destroyed,
// plain pointers are dropped without deleting what they point to.
template <class T>
class TORVDynamicArray : public TORVArrayFreeCallback {
 public:
  TORVDynamicArray() noexcept : m_header(nullptr) {}
  // An array of `count` default values; a count below 1 gives an empty array.
  explicit TORVDynamicArray(int count) : TORVDynamicArray(count, T()) {}
  TORVDynamicArray(int count, const T& value) : m_header(nullptr) {
    if (count < 1) return;
    Reserve(count);
    for (int i = 0; i < count; ++i) Add(value);
  }
  TORVDynamicArray(const TORVDynamicArray& other) : m_header(nullptr) { CopyFrom(other); }
  TORVDynamicArray(TORVDynamicArray&& other) noexcept : m_header(other.m_header) { other.m_header = nullptr; }
  TORVDynamicArray& operator=(const TORVDynamicArray& other) {
    if (this != &other) {
      TORVDynamicArray copy(other);
      Swap(copy);
    }
    return *this;
  }
  TORVDynamicArray& operator=(TORVDynamicArray&& other) noexcept {
    Swap(other);
    return *this;
  }
  ~TORVDynamicArray() override {
    torvArrayFree(m_header, this);
    m_header = nullptr;
  }

  void FreeArrayElements(TORVArrayHeader* header) override {
    if (!std::is_trivially_destructible<T>::value) {
      T* items = static_cast<T*>(torvArrayData(header));
      for (int i = 0; i < header->count; ++i) items[i].~T();
    }
    torvArrayClear(header);
  }

  // Read here rather than through torvArrayCount and torvArrayAt (the same answers), as
  // the model asks for counts and elements all the time.
  int GetCount() const noexcept { return m_header == nullptr ? 0 : m_header->count; }
  bool IsEmpty() const noexcept { return GetCount() == 0; }

  // Bounds-tested access: null for an index outside 0 ... count-1.
  T* At(int index) noexcept { return index < 0 || index >= GetCount() ? nullptr : begin() + index; }
  const T* At(int index) const noexcept { return index < 0 || index >= GetCount() ? nullptr : begin() + index; }
  // Copies the element at index into `out`; false (out untouched) when out of range.
  bool Get(int index, T& out) const {
    const T* item = At(index);
    if (item == nullptr) return false;
    out = *item;
    return true;
  }

  // Appends a copy; false when memory is exhausted. `value` may be an element of
  // this array.
  bool Add(const T& value) {
    if (IsOwnElement(&value)) {
      T copy(value);  // growing may move the block that `value` lives in
      return Add(std::move(copy));
    }
    void* slot = NewSlot();
    if (slot == nullptr) return false;
    ::new (slot) T(value);
    return true;
  }
  bool Add(T&& value) {
    if (IsOwnElement(&value)) {
      T taken(std::move(value));
      return Add(std::move(taken));
    }
    void* slot = NewSlot();
    if (slot == nullptr) return false;
    ::new (slot) T(std::move(value));
    return true;
  }
  // Destroys the element at index and moves the later ones down by one.
  bool RemoveAt(int index) {
    T* item = At(index);
    if (item == nullptr) return false;
    item->~T();
    return torvArrayRemoveAt(m_header, index);
  }
  // Removes the last element into `out`; false when empty.
  bool PopBack(T& out) {
    int count = GetCount();
    if (count == 0) return false;
    T* item = At(count - 1);
    out = std::move(*item);
    item->~T();
    --m_header->count;
    return true;
  }
  // Destroys every element; the memory stays for reuse.
  void Clear() {
    if (m_header != nullptr) FreeArrayElements(m_header);
  }
  void Reserve(int capacity) {
    if (m_header == nullptr) {
      m_header = torvArrayAllocate(capacity < 4 ? 4 : capacity, sizeof(T));
      if (m_header == nullptr) throw std::bad_alloc();
    }
  }
  void Swap(TORVDynamicArray& other) noexcept { std::swap(m_header, other.m_header); }

  T* begin() noexcept { return m_header == nullptr ? nullptr : static_cast<T*>(torvArrayData(m_header)); }
  T* end() noexcept { return begin() + GetCount(); }
  const T* begin() const noexcept {
    return m_header == nullptr ? nullptr : static_cast<const T*>(torvArrayData(m_header));
  }
  const T* end() const noexcept { return begin() + GetCount(); }
  // Unchecked access for loops that already know the index is in range.
  T& operator[](int index) noexcept { return begin()[index]; }
  const T& operator[](int index) const noexcept { return begin()[index]; }

 private:
  bool IsOwnElement(const T* item) const noexcept {
    std::less<const T*> before;
    return m_header != nullptr && !before(item, begin()) && before(item, end());
  }
  void* NewSlot() {
    if (m_header == nullptr) {
      m_header = torvArrayAllocate(4, sizeof(T));
      if (m_header == nullptr) return nullptr;
    }
    return torvArrayAdd(&m_header);
  }
  void CopyFrom(const TORVDynamicArray& other) {
    int count = other.GetCount();
    if (count == 0) return;
    Reserve(count);
    for (int i = 0; i < count; ++i) Add(other[i]);
  }

  TORVArrayHeader* m_header;
};
