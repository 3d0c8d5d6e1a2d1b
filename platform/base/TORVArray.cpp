/*
 * Manages untyped arrays as single blocks, a header followed by the elements, and checks sizes
 * before asking for memory. Growth doubles the capacity and may move the block, which is why
 * adding takes the address of the caller's pointer. Constructing and destroying elements is left
 * to the caller or to the callback given when the array is freed.
 */
#include "platform/base/TORVArray.h"

#include <cstring>

#include "platform/base/TORVMemoryManager.h"

TORVArrayFreeCallback::~TORVArrayFreeCallback() = default;

namespace {
// Bytes of an array block, or 0 when that many bytes cannot be counted in size_t.
std::size_t BlockSize(int capacity, std::size_t elementSize) {
  std::size_t room = static_cast<std::size_t>(-1) - sizeof(TORVArrayHeader);
  // Dividing the room left after the header avoids a product that could wrap around and pass as a
  // small size.
  if (elementSize != 0 && static_cast<std::size_t>(capacity) > room / elementSize) return 0;
  return sizeof(TORVArrayHeader) + static_cast<std::size_t>(capacity) * elementSize;
}
char* Element(TORVArrayHeader* header, int index) {
  return static_cast<char*>(torvArrayData(header)) + static_cast<std::size_t>(index) * header->elementSize;
}
}  // namespace

TORVArrayHeader* torvArrayAllocate(int capacity, std::size_t elementSize) {
  // Growth doubles the capacity, so a capacity of 0 would never grow.
  if (capacity < 1) capacity = 1;
  std::size_t size = BlockSize(capacity, elementSize);
  if (size == 0) return nullptr;
  auto* header = static_cast<TORVArrayHeader*>(TORVMemoryManager::Allocate(size));
  if (header == nullptr) return nullptr;
  header->count = 0;
  header->capacity = capacity;
  header->elementSize = elementSize;
  return header;
}

int torvArrayCount(const TORVArrayHeader* header) { return header == nullptr ? 0 : header->count; }

void* torvArrayAt(TORVArrayHeader* header, int index) {
  if (header == nullptr || index < 0 || index >= header->count) return nullptr;
  return Element(header, index);
}

void* torvArrayAdd(TORVArrayHeader** header) {
  if (header == nullptr || *header == nullptr) return nullptr;
  TORVArrayHeader* array = *header;
  if (array->count == array->capacity) {
    // Doubling must fit in an int: 0x3FFFFFFF still becomes 0x7FFFFFFE, while 0x40000000 is
    // refused.
    if (array->capacity > (0x7FFFFFFF / 2)) return nullptr;
    int grown = array->capacity * 2;
    std::size_t size = BlockSize(grown, array->elementSize);
    if (size == 0) return nullptr;
    auto* moved = static_cast<TORVArrayHeader*>(TORVMemoryManager::Reallocate(array, size));
    if (moved == nullptr) return nullptr;
    moved->capacity = grown;
    *header = array = moved;
  }
  // The count already covers the new slot, so the caller must construct the element before
  // anything walks the array.
  return Element(array, array->count++);
}

bool torvArrayRemoveAt(TORVArrayHeader* header, int index) {
  if (header == nullptr || index < 0 || index >= header->count) return false;
  // With count 5 and index 1, three elements move down; removing the last one gives a tail of 0
  // and moves nothing.
  std::size_t tail = static_cast<std::size_t>(header->count - index - 1) * header->elementSize;
  if (tail != 0) std::memmove(Element(header, index), Element(header, index + 1), tail);
  --header->count;
  return true;
}

void torvArrayClear(TORVArrayHeader* header) {
  if (header != nullptr) header->count = 0;
}

TORVArrayHeader* torvArrayCopy(const TORVArrayHeader* header) {
  if (header == nullptr) return nullptr;
  // The copy keeps the full capacity, spare room included, so the copied header stays true for its
  // block.
  std::size_t size = BlockSize(header->capacity, header->elementSize);
  auto* copy = static_cast<TORVArrayHeader*>(TORVMemoryManager::Allocate(size));
  if (copy != nullptr) std::memcpy(copy, header, size);
  return copy;
}

void torvArrayFree(TORVArrayHeader* header, TORVArrayFreeCallback* callback) {
  if (header == nullptr) return;
  // The callback reads the header and elements, so it must run before the block is given back.
  if (callback != nullptr) callback->FreeArrayElements(header);
  TORVMemoryManager::Deallocate(header);
}
