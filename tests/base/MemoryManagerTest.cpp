/*
 * Checks the memory manager and the code built on it, above all when memory runs out.
 * SetFailAfter(n) lets n more allocations succeed and fails those after them until it is called
 * with -1. The raw and array functions then answer null, while plain new, the container allocator
 * and strings throw std::bad_alloc.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "platform/base/TORVArray.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVProperty.h"
#include "platform/base/TORVString.h"

namespace {

class MemoryManagerTest : public ::testing::Test {
 protected:
  // The setting is static and outlives the test object, so it is switched off even when an
  // assertion ends a test early.
  void TearDown() override { TORVMemoryManager::SetFailAfter(-1); }
};

TEST_F(MemoryManagerTest, BlocksOfAtLeastOneByte) {
  void* empty = TORVMemoryManager::Allocate(0);
  ASSERT_NE(empty, nullptr);
  // Uses the one byte that a request for zero bytes still has to give.
  static_cast<char*>(empty)[0] = 'x';
  // realloc may free the block for a size of zero; here the caller still gets a block to free.
  void* grown = TORVMemoryManager::Reallocate(empty, 0);
  ASSERT_NE(grown, nullptr);
  TORVMemoryManager::Deallocate(grown);
  TORVMemoryManager::Deallocate(nullptr);
}

TEST_F(MemoryManagerTest, FailAfterCountsSuccessfulAllocations) {
  TORVMemoryManager::SetFailAfter(2);
  void* first = TORVMemoryManager::Allocate(8);
  void* second = TORVMemoryManager::Allocate(8);
  void* third = TORVMemoryManager::Allocate(8);
  void* fourth = TORVMemoryManager::Allocate(8);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(fourth, nullptr);  // failing goes on until switched off
  TORVMemoryManager::SetFailAfter(-1);
  void* again = TORVMemoryManager::Allocate(8);
  EXPECT_NE(again, nullptr);
  for (void* block : {first, second, again}) TORVMemoryManager::Deallocate(block);
}

TEST_F(MemoryManagerTest, FailedReallocateKeepsTheOldBlock) {
  auto* block = static_cast<char*>(TORVMemoryManager::Allocate(6));
  std::memcpy(block, "kept!", 6);
  TORVMemoryManager::SetFailAfter(0);
  EXPECT_EQ(TORVMemoryManager::Reallocate(block, 4096), nullptr);
  TORVMemoryManager::SetFailAfter(-1);
  // After a null answer the caller still owns the old block, so it can be read and has to be
  // freed.
  EXPECT_STREQ(block, "kept!");
  TORVMemoryManager::Deallocate(block);
}

TEST_F(MemoryManagerTest, ArrayFunctionsAnswerNull) {
  TORVMemoryManager::SetFailAfter(0);
  EXPECT_EQ(torvArrayAllocate(4, sizeof(int)), nullptr);
  TORVMemoryManager::SetFailAfter(-1);

  // Room for one element: the first add fills it and the second has to grow. The add takes the
  // address of the pointer, because growing may move the array.
  TORVArrayHeader* array = torvArrayAllocate(1, sizeof(int));
  ASSERT_NE(array, nullptr);
  *static_cast<int*>(torvArrayAdd(&array)) = 11;
  TORVArrayHeader* before = array;
  TORVMemoryManager::SetFailAfter(0);
  EXPECT_EQ(torvArrayAdd(&array), nullptr);  // full: growing fails
  EXPECT_EQ(torvArrayCopy(array), nullptr);
  TORVMemoryManager::SetFailAfter(-1);
  EXPECT_EQ(array, before);
  EXPECT_EQ(torvArrayCount(array), 1);
  EXPECT_EQ(*static_cast<int*>(torvArrayAt(array, 0)), 11);
  torvArrayFree(array, nullptr);
}

TEST_F(MemoryManagerTest, ManagedObjectsAndContainers) {
  TORVMemoryManager::SetFailAfter(0);
  TORVProperty* property = new (std::nothrow) TORVProperty(TORVString(u"n"), 1, TORVString(u"v"));
  EXPECT_EQ(property, nullptr);
  EXPECT_THROW((void)new TORVProperty(TORVString(u"n"), 1, TORVString(u"v")), std::bad_alloc);
  std::vector<int, TORVAllocator<int>> numbers;
  EXPECT_THROW(numbers.push_back(1), std::bad_alloc);
  // A text longer than the inline room needs a block: the failure is an exception, not a crash.
  EXPECT_THROW(TORVString(u"a text longer than eight units"), std::bad_alloc);
  TORVMemoryManager::SetFailAfter(-1);
  // The failed push_back left the vector empty and usable, so this is its first element.
  numbers.push_back(2);
  EXPECT_EQ(numbers.size(), 1u);
}

TEST_F(MemoryManagerTest, AllocatorRefusesCountsThatOverflow) {
  TORVAllocator<double> allocator;
  // The count is a quarter of the largest size_t. Times the usual 8 bytes of a double that is
  // about twice what size_t can hold, so it has to be refused before the product wraps.
  EXPECT_THROW(allocator.allocate(static_cast<std::size_t>(-1) / 4), std::bad_array_new_length);
}

}  // namespace
