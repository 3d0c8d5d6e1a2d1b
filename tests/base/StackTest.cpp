/*
 * Exercises a last-in, first-out stack of raw pointers: null from an empty stack, strict reverse
 * order, and no ownership of what was pushed.
 */
#include <gtest/gtest.h>

#include "platform/base/TORVStack.h"
#include "tests/base/CountedPart.h"

namespace {

TEST(Stack, EmptyStackGivesNull) {
  TORVStack stack;
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.GetCount(), 0);
}

TEST(Stack, LastInFirstOutAndEmptyAgain) {
  // Only the addresses of the items are used, so they need no values.
  int items[300];
  TORVStack stack;
  for (int& item : items) stack.Push(&item);
  EXPECT_EQ(stack.GetCount(), 300);
  EXPECT_EQ(stack.Top(), &items[299]);
  for (int i = 299; i >= 0; --i) {
    ASSERT_EQ(stack.Top(), &items[i]);
    ASSERT_EQ(stack.Pop(), &items[i]);
  }
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Top(), nullptr);
  stack.Push(&items[7]);
  EXPECT_EQ(stack.Top(), &items[7]);
  EXPECT_FALSE(stack.IsEmpty());
}

TEST(Stack, OwnsNothingItHolds) {
  CountedPart::ResetCounts();
  CountedPart part;
  {
    TORVStack stack;
    stack.Push(&part);
    stack.Push(&part);
  }
  // The part is still in scope here, so a destroyed count above 0 would come from the stack.
  EXPECT_EQ(CountedPart::s_destroyed, 0);
}

}  // namespace
