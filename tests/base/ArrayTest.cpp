/*
 * Covers two growable arrays: functions that work on an untyped block behind a header, and the
 * TORVDynamicArray template, which also looks after the lifetime of its elements. Strings and
 * reference handles serve as elements, because growing, shifting or copying them wrongly shows up
 * as damaged text or a wrong reference count. CountedPart keeps static counts of live and
 * destroyed objects, which the fixture resets before a test and checks after it. SetFailAfter
 * simulates running out of memory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "platform/base/TORVArray.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVReferenceHandle.h"
#include "platform/base/TORVString.h"
#include "tests/base/CountedPart.h"
#include "tests/base/TestSupport.h"

namespace {

// Gives null when the index is out of range, so a caller may dereference the result just for an
// index known to exist.
int* IntAt(TORVArrayHeader* header, int index) { return static_cast<int*>(torvArrayAt(header, index)); }

// Takes the address of the header pointer because an add that grows the array may replace the
// block. Other copies of the old pointer must not be used afterwards.
bool AddInt(TORVArrayHeader** header, int value) {
  void* slot = torvArrayAdd(header);
  if (slot == nullptr) return false;
  *static_cast<int*>(slot) = value;
  return true;
}

// Records what torvArrayFree hands it.
class RecordingCallback : public TORVArrayFreeCallback {
 public:
  void FreeArrayElements(TORVArrayHeader* header) override {
    ++calls;
    // The count has to be read during the callback, while the array still exists.
    countSeen = torvArrayCount(header);
  }
  int calls = 0;
  // Starts at -1 so that a callback that never ran can be told from one that saw an empty array.
  int countSeen = -1;
};

TEST(ArrayFunctions, AllocateAddAndGrow) {
  TORVArrayHeader* array = torvArrayAllocate(0, sizeof(int));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->capacity, 1);
  EXPECT_EQ(torvArrayCount(array), 0);
  // Starting from a capacity of 1 forces the array to grow on the way. The stored value is three
  // times the index, so element 10 must read 30 and a misplaced element shows.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(AddInt(&array, i * 3));
  EXPECT_EQ(torvArrayCount(array), 1000);
  EXPECT_GE(array->capacity, 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(*IntAt(array, i), i * 3);
  torvArrayFree(array, nullptr);

  TORVArrayHeader* negative = torvArrayAllocate(-5, sizeof(int));
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->capacity, 1);
  torvArrayFree(negative, nullptr);
}

TEST(ArrayFunctions, BoundsAndNullArrays) {
  TORVArrayHeader* array = torvArrayAllocate(4, sizeof(int));
  ASSERT_TRUE(AddInt(&array, 7));
  EXPECT_NE(IntAt(array, 0), nullptr);
  EXPECT_EQ(IntAt(array, 1), nullptr);
  EXPECT_EQ(IntAt(array, -1), nullptr);
  EXPECT_EQ(IntAt(array, INT_MAX), nullptr);
  EXPECT_FALSE(torvArrayRemoveAt(array, 1));
  EXPECT_FALSE(torvArrayRemoveAt(array, -1));
  torvArrayFree(array, nullptr);

  EXPECT_EQ(torvArrayCount(nullptr), 0);
  EXPECT_EQ(torvArrayAt(nullptr, 0), nullptr);
  EXPECT_FALSE(torvArrayRemoveAt(nullptr, 0));
  torvArrayClear(nullptr);
  EXPECT_EQ(torvArrayCopy(nullptr), nullptr);
  TORVArrayHeader* none = nullptr;
  // Here the address is valid but the header behind it is null; the next line passes no address at
  // all.
  EXPECT_EQ(torvArrayAdd(&none), nullptr);
  EXPECT_EQ(torvArrayAdd(nullptr), nullptr);
  RecordingCallback callback;
  torvArrayFree(nullptr, &callback);
  EXPECT_EQ(callback.calls, 0);
}

TEST(ArrayFunctions, SizesThatCannotBeCountedGiveNoArray) {
  // Neither product fits in size_t: twice SIZE_MAX - 8, for instance, is far past the limit. The
  // allocation must give null and not go on with the wrapped result.
  EXPECT_EQ(torvArrayAllocate(INT_MAX, SIZE_MAX / 4), nullptr);
  EXPECT_EQ(torvArrayAllocate(2, SIZE_MAX - 8), nullptr);
}

TEST(ArrayFunctions, RemoveAtMovesLaterElementsDown) {
  TORVArrayHeader* array = torvArrayAllocate(4, sizeof(int));
  for (int value : {10, 11, 12, 13, 14}) ASSERT_TRUE(AddInt(&array, value));
  EXPECT_TRUE(torvArrayRemoveAt(array, 1));
  EXPECT_EQ(torvArrayCount(array), 4);
  // Removing index 1 leaves 10, 12, 13, 14. Removing index 3 then drops the 14 with nothing behind
  // it to move, and removing index 0 leaves 12, 13.
  EXPECT_EQ(*IntAt(array, 0), 10);
  EXPECT_EQ(*IntAt(array, 1), 12);
  EXPECT_EQ(*IntAt(array, 3), 14);
  EXPECT_TRUE(torvArrayRemoveAt(array, 3));  // the last one
  EXPECT_EQ(torvArrayCount(array), 3);
  EXPECT_TRUE(torvArrayRemoveAt(array, 0));
  EXPECT_EQ(*IntAt(array, 0), 12);
  EXPECT_EQ(torvArrayCount(array), 2);
  torvArrayFree(array, nullptr);
}

TEST(ArrayFunctions, ClearCopyAndFreeCallback) {
  TORVArrayHeader* array = torvArrayAllocate(2, sizeof(int));
  for (int value : {1, 2, 3}) ASSERT_TRUE(AddInt(&array, value));
  TORVArrayHeader* copy = torvArrayCopy(array);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, array);
  EXPECT_EQ(torvArrayCount(copy), 3);
  *IntAt(array, 0) = 99;
  EXPECT_EQ(*IntAt(copy, 0), 1);  // independent blocks

  int capacity = array->capacity;
  torvArrayClear(array);
  EXPECT_EQ(torvArrayCount(array), 0);
  // Clear drops the elements but keeps the block, so the capacity must not change.
  EXPECT_EQ(array->capacity, capacity);
  ASSERT_TRUE(AddInt(&array, 5));  // still usable
  EXPECT_EQ(*IntAt(array, 0), 5);

  RecordingCallback callback;
  torvArrayFree(copy, &callback);
  EXPECT_EQ(callback.calls, 1);
  EXPECT_EQ(callback.countSeen, 3);
  torvArrayFree(array, nullptr);
}

class DynamicArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedPart::ResetCounts(); }
  void TearDown() override {
    // The failure setting is static and outlives a test. Resetting it here keeps a test that
    // stopped early at an ASSERT from making allocations fail in the ones after it.
    TORVMemoryManager::SetFailAfter(-1);
    // Arrays and handles local to the test body are already destroyed at this point, so nothing
    // counted should still be alive.
    EXPECT_EQ(CountedPart::s_alive, 0) << "a counted object leaked";
  }
};

TEST_F(DynamicArrayTest, BoundsTestedAccess) {
  TORVDynamicArray<int> numbers;
  EXPECT_EQ(numbers.At(0), nullptr);
  EXPECT_EQ(numbers.begin(), numbers.end());
  numbers.Add(4);
  numbers.Add(5);
  ASSERT_NE(numbers.At(1), nullptr);
  EXPECT_EQ(*numbers.At(1), 5);
  EXPECT_EQ(numbers.At(2), nullptr);
  EXPECT_EQ(numbers.At(-1), nullptr);
  int out = -7;
  EXPECT_FALSE(numbers.Get(2, out));
  // A failed Get must leave the output as it was, hence the marker value -7.
  EXPECT_EQ(out, -7);
  EXPECT_TRUE(numbers.Get(0, out));
  EXPECT_EQ(out, 4);
  const TORVDynamicArray<int>& view = numbers;
  EXPECT_EQ(view.At(5), nullptr);
  int sum = 0;
  for (int value : view) sum += value;
  EXPECT_EQ(sum, 9);
}

TEST_F(DynamicArrayTest, RemoveAtMovesLaterStringsDown) {
  TORVDynamicArray<TORVString> names;
  for (const char16_t* name : {u"first-name-on-the-heap", u"b", u"third-name-on-the-heap", u"d"})
    names.Add(TORVString(name));
  EXPECT_TRUE(names.RemoveAt(0));
  EXPECT_FALSE(names.RemoveAt(3));
  ASSERT_EQ(names.GetCount(), 3);
  EXPECT_EQ(Units(names[0]), u"b");
  EXPECT_EQ(Units(names[1]), u"third-name-on-the-heap");
  EXPECT_EQ(Units(names[2]), u"d");
}

TEST_F(DynamicArrayTest, FreeingReleasesHandlesAndDropsPointers) {
  auto* kept = new CountedPart();
  TORVReferenceHandle keeper(kept);
  {
    TORVDynamicArray<TORVReferenceHandle> handles;
    handles.Add(TORVReferenceHandle(new CountedPart()));
    handles.Add(TORVReferenceHandle(new CountedPart()));
    handles.Add(keeper);
    EXPECT_EQ(kept->GetReferenceCount(), 2u);
    EXPECT_EQ(CountedPart::s_alive, 3);
  }
  EXPECT_EQ(CountedPart::s_alive, 1);  // the two held only by the array are gone
  EXPECT_EQ(kept->GetReferenceCount(), 1u);

  auto* pointee = new CountedPart();
  {
    TORVDynamicArray<CountedPart*> pointers;
    pointers.Add(pointee);
    // The same address goes in twice, so an array that deleted its pointers would free the object
    // twice.
    pointers.Add(pointee);
  }
  EXPECT_EQ(CountedPart::s_alive, 2);  // plain pointers are only dropped
  // The test still owns this object; without the delete, TearDown would report it as a leak.
  delete pointee;
}

TEST_F(DynamicArrayTest, RemovingOrClearingHandlesReleasesTheirObjects) {
  TORVDynamicArray<TORVReferenceHandle> handles;
  for (int i = 0; i < 3; ++i) handles.Add(TORVReferenceHandle(new CountedPart()));
  // A plain pointer that holds no reference, so it is valid just while the array keeps its handle.
  // It must not be used after Clear.
  TORVReferenceCount* last = handles[2].GetObject();
  EXPECT_TRUE(handles.RemoveAt(0));
  EXPECT_EQ(CountedPart::s_destroyed, 1);
  EXPECT_EQ(handles[1].GetObject(), last);
  // The handle moved from slot 2 to slot 1. A count of 1 shows that the shift neither kept an
  // extra reference nor lost one.
  EXPECT_EQ(last->GetReferenceCount(), 1u);
  handles.Clear();
  EXPECT_EQ(CountedPart::s_alive, 0);
  EXPECT_TRUE(handles.IsEmpty());
  handles.Add(TORVReferenceHandle(new CountedPart()));  // usable after Clear
  EXPECT_EQ(handles.GetCount(), 1);
}

TEST_F(DynamicArrayTest, GrowthKeepsElementsAndCounts) {
  TORVDynamicArray<TORVString> names;
  TORVDynamicArray<TORVReferenceHandle> handles;
  for (int i = 0; i < 500; ++i) {
    names.Add(TORVString(("a long name that lives on the heap " + std::to_string(i)).c_str()));
    handles.Add(TORVReferenceHandle(new CountedPart()));
  }
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(names[i].toUTF8(), "a long name that lives on the heap " + std::to_string(i));
    // A count above 1 would mean that growing the array copied a handle without releasing the old
    // one.
    ASSERT_EQ(handles[i].GetObject()->GetReferenceCount(), 1u);
  }
}

TEST_F(DynamicArrayTest, AddingItsOwnElementWhileGrowing) {
  TORVDynamicArray<TORVString> names;
  for (int i = 0; i < 4; ++i) names.Add(TORVString(u"a name long enough for the heap"));
  // The argument refers to an element inside the block being replaced, so its value must be taken
  // over before the old block is released.
  ASSERT_TRUE(names.Add(names[0]));  // the array is full: this add moves the block
  EXPECT_EQ(Units(names[4]), u"a name long enough for the heap");
  TORVDynamicArray<TORVReferenceHandle> handles;
  for (int i = 0; i < 4; ++i) handles.Add(TORVReferenceHandle(new CountedPart()));
  ASSERT_TRUE(handles.Add(handles[3]));
  EXPECT_TRUE(handles[4] == handles[3]);
  EXPECT_EQ(handles[3].GetObject()->GetReferenceCount(), 2u);
  // Moving hands the reference over: slot 0 becomes invalid and the new slot 5 holds the object
  // with a count of 1, where a copy would have made it 2.
  ASSERT_TRUE(handles.Add(std::move(handles[0])));
  EXPECT_FALSE(handles[0].IsValid());
  EXPECT_EQ(handles[5].GetObject()->GetReferenceCount(), 1u);
}

TEST_F(DynamicArrayTest, CopiesRaiseCountsAndMovesDoNot) {
  TORVDynamicArray<TORVReferenceHandle> handles;
  handles.Add(TORVReferenceHandle(new CountedPart()));
  TORVReferenceCount* part = handles[0].GetObject();
  TORVDynamicArray<TORVReferenceHandle> copy(handles);
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  // Assignment releases the reference that copy already held and takes a new one, so the count
  // stays at 2 and does not rise to 3.
  copy = handles;
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  TORVDynamicArray<TORVReferenceHandle>& alias = copy;
  // This is a self-assignment through the alias. Clearing the target first would lose the elements
  // about to be copied.
  copy = alias;
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  TORVDynamicArray<TORVReferenceHandle> moved(std::move(copy));
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  EXPECT_TRUE(copy.IsEmpty());
  TORVReferenceHandle popped;
  // The reference passes from the array to popped, so the count remains 2: one in handles and one
  // in popped.
  EXPECT_TRUE(moved.PopBack(popped));
  EXPECT_EQ(popped.GetObject(), part);
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  // Popping an empty array reports false and leaves the handle from the previous pop in place.
  EXPECT_FALSE(moved.PopBack(popped));
  EXPECT_EQ(popped.GetObject(), part);
}

TEST_F(DynamicArrayTest, FilledConstruction) {
  TORVDynamicArray<bool> flags(6, true);
  EXPECT_EQ(flags.GetCount(), 6);
  EXPECT_TRUE(flags[5]);
  // Without a fill value the elements are zero, and a negative count, as below, gives an empty
  // array.
  TORVDynamicArray<int> zeros(3);
  EXPECT_EQ(zeros[2], 0);
  TORVDynamicArray<int> none(-2);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(DynamicArrayTest, AddFailsCleanlyWhenMemoryRunsOut) {
  TORVDynamicArray<int> numbers;
  // Relies on four elements filling the first block. With a larger first capacity the fifth add
  // would need no memory and would succeed, and the test would fail.
  for (int i = 0; i < 4; ++i) numbers.Add(i);
  // Zero makes the next allocation fail, and -1 turns the simulation off again.
  TORVMemoryManager::SetFailAfter(0);
  EXPECT_FALSE(numbers.Add(4));  // would have to grow
  TORVMemoryManager::SetFailAfter(-1);
  ASSERT_EQ(numbers.GetCount(), 4);
  EXPECT_EQ(numbers[3], 3);
  EXPECT_TRUE(numbers.Add(4));

  TORVDynamicArray<int> fresh;
  TORVMemoryManager::SetFailAfter(0);
  // A new array has no room yet, so even its first add needs memory.
  EXPECT_FALSE(fresh.Add(1));
  TORVMemoryManager::SetFailAfter(-1);
  EXPECT_TRUE(fresh.IsEmpty());
}

}  // namespace
