#pragma once
#include <cstddef>

#include "platform/base/TORVBaseExport.h"

// A growable block of equal-sized elements behind a header. The functions move
// elements as raw bytes, so element types must be trivially relocatable (every
// type the framework and the product store is).
struct TORVArrayHeader {
  int count;
  int capacity;
  std::size_t elementSize;
  // The elements follow the header.
};

// Releases the elements of an array that is being freed (see torvArrayFree).
class TORVBASE_EXPORT TORVArrayFreeCallback {
 public:
  virtual void FreeArrayElements(TORVArrayHeader* header) = 0;
  virtual ~TORVArrayFreeCallback();
};

// An array of no elements and room for `capacity` (at least 1); null when no memory
// or when the block would be too large to count.
TORVBASE_EXPORT TORVArrayHeader* torvArrayAllocate(int capacity, std::size_t elementSize);
TORVBASE_EXPORT int torvArrayCount(const TORVArrayHeader* header);
// The element at index, or null for an index outside 0 ... count-1.
TORVBASE_EXPORT void* torvArrayAt(TORVArrayHeader* header, int index);
// Makes room for one more element at the end and answers its (unconstructed) slot;
// null when memory is exhausted, the array then unchanged, or when there is no array.
TORVBASE_EXPORT void* torvArrayAdd(TORVArrayHeader** header);
// Drops the slot at index (its element already destroyed by the caller) and moves
// the later elements down by one. False for an index out of range.
TORVBASE_EXPORT bool torvArrayRemoveAt(TORVArrayHeader* header, int index);
// Count to zero; the memory stays.
TORVBASE_EXPORT void torvArrayClear(TORVArrayHeader* header);
// A byte copy of the array (for elements that may be copied so); null when no memory.
TORVBASE_EXPORT TORVArrayHeader* torvArrayCopy(const TORVArrayHeader* header);
// Lets `callback` release the elements, then frees the memory. Null is ignored.
TORVBASE_EXPORT void torvArrayFree(TORVArrayHeader* header, TORVArrayFreeCallback* callback);

inline void* torvArrayData(TORVArrayHeader* header) { return header + 1; }
