/*
 * Checks the reference count kept inside a counted object and the handles that raise and lower it.
 * A new object starts at 0, a handle adds one for as long as it holds the object, and the drop
 * from 1 to 0 deletes it. Copying a handle counts, moving one carries the hold over, and comparing
 * leaves the count alone. The tests watch CountedPart's static tallies, which the fixture resets
 * before a test and checks for leaks after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVReferenceHandle.h"
#include "tests/base/CountedPart.h"

namespace {

class ReferenceHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedPart::ResetCounts(); }
  // TearDown runs after the handles local to the test body are gone, so an object still alive here
  // has no owner left.
  void TearDown() override { EXPECT_EQ(CountedPart::s_alive, 0) << "a counted object leaked"; }
};

TEST_F(ReferenceHandleTest, LastHandleDestroys) {
  auto* part = new CountedPart();
  EXPECT_EQ(part->GetReferenceCount(), 0u);
  {
    TORVReferenceHandle first(part);
    EXPECT_EQ(part->GetReferenceCount(), 1u);
    {
      TORVReferenceHandle second(first);
      EXPECT_EQ(part->GetReferenceCount(), 2u);
    }
    EXPECT_EQ(part->GetReferenceCount(), 1u);
    EXPECT_EQ(CountedPart::s_destroyed, 0);
  }
  EXPECT_EQ(CountedPart::s_destroyed, 1);
}

TEST_F(ReferenceHandleTest, AssignmentCountsRight) {
  auto* a = new CountedPart();
  auto* b = new CountedPart();
  TORVReferenceHandle ha(a), hb(b);
  TORVReferenceHandle other(a);
  EXPECT_EQ(a->GetReferenceCount(), 2u);

  ha = hb;  // a keeps one holder, b gains one
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  EXPECT_EQ(b->GetReferenceCount(), 2u);
  EXPECT_EQ(ha.GetObject(), b);

  other = hb;  // a's last holder lets go
  EXPECT_EQ(CountedPart::s_destroyed, 1);
  EXPECT_EQ(b->GetReferenceCount(), 3u);

  TORVReferenceHandle& same = ha;
  ha = same;  // assigning a handle to itself keeps the object
  EXPECT_EQ(b->GetReferenceCount(), 3u);
  ha = hb;  // another handle of the same object
  EXPECT_EQ(b->GetReferenceCount(), 3u);

  // b is held by ha, hb and other; assigning empty handles to two of them leaves one.
  ha = TORVReferenceHandle();
  hb = TORVReferenceHandle();
  EXPECT_EQ(b->GetReferenceCount(), 1u);
  other.Release();
  EXPECT_EQ(CountedPart::s_destroyed, 2);
  EXPECT_FALSE(other.IsValid());
  other.Release();  // nothing held: nothing happens
}

TEST_F(ReferenceHandleTest, SelfAssignmentOfTheLastHandleKeepsTheObject) {
  // With a count of 1, an assignment that lowered the old object before raising the new one would
  // delete the very object it is about to keep.
  TORVReferenceHandle only(new CountedPart());
  TORVReferenceHandle& alias = only;
  only = alias;
  ASSERT_TRUE(only.IsValid());
  EXPECT_EQ(only.GetObject()->GetReferenceCount(), 1u);
  // Moving a handle onto itself must not empty it, although a move to another handle leaves the
  // source invalid.
  only = std::move(alias);
  ASSERT_TRUE(only.IsValid());
  EXPECT_EQ(only.GetObject()->GetReferenceCount(), 1u);
  EXPECT_EQ(CountedPart::s_destroyed, 0);
}

TEST_F(ReferenceHandleTest, MovesTransferWithoutCounting) {
  auto* a = new CountedPart();
  auto* b = new CountedPart();
  TORVReferenceHandle source(a);
  TORVReferenceHandle moved(std::move(source));
  EXPECT_FALSE(source.IsValid());
  EXPECT_EQ(a->GetReferenceCount(), 1u);

  TORVReferenceHandle target(b);
  target = std::move(moved);  // b released, a carried over
  EXPECT_EQ(CountedPart::s_destroyed, 1);
  EXPECT_FALSE(moved.IsValid());
  EXPECT_EQ(target.GetObject(), a);
  EXPECT_EQ(a->GetReferenceCount(), 1u);
}

TEST_F(ReferenceHandleTest, ComparisonChangesNoCount) {
  auto* a = new CountedPart();
  auto* b = new CountedPart();
  TORVReferenceHandle ha(a), ha2(a), hb(b), none;
  EXPECT_TRUE(ha == ha2);
  EXPECT_FALSE(ha != ha2);
  EXPECT_TRUE(ha != hb);
  EXPECT_FALSE(ha == none);
  EXPECT_TRUE(none == TORVReferenceHandle());
  // Which of two distinct objects sorts first is not fixed; exactly one direction has to hold.
  EXPECT_NE(ha < hb, hb < ha);
  EXPECT_FALSE(ha < ha2);
  EXPECT_FALSE(ha2 < ha);
  EXPECT_TRUE(none < ha);  // the empty handle sorts first
  EXPECT_EQ(a->GetReferenceCount(), 2u);
  EXPECT_EQ(b->GetReferenceCount(), 1u);

  // The initializer list's own copies are gone after this statement, so a is held by ha, ha2 and
  // one vector element, which makes the 3 below.
  std::vector<TORVReferenceHandle> sorted = {hb, none, ha};
  std::sort(sorted.begin(), sorted.end());
  EXPECT_FALSE(sorted[0].IsValid());
  EXPECT_EQ(a->GetReferenceCount(), 3u);
}

TEST_F(ReferenceHandleTest, EmptyHandle) {
  TORVReferenceHandle none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.GetObject(), nullptr);
  TORVReferenceHandle copy(none);
  EXPECT_FALSE(copy.IsValid());
  TORVReferenceHandle fromNull(nullptr);
  EXPECT_FALSE(fromNull.IsValid());
}

TEST_F(ReferenceHandleTest, CountedBaseRules) {
  // No handle holds this part: its count is driven by hand through 0, 1, 2 and 1, and the last
  // LowerReference deletes it.
  auto* part = new CountedPart();
  // Lowering a count that was never raised destroys nothing.
  EXPECT_EQ(part->LowerReference(), 0u);
  EXPECT_EQ(CountedPart::s_destroyed, 0);
  EXPECT_EQ(part->RaiseReference(), 1u);
  EXPECT_EQ(part->RaiseReference(), 2u);
  EXPECT_EQ(part->LowerReference(), 1u);
  // A copy starts uncounted; the count is the object's own.
  auto* copy = new CountedPart(*part);
  EXPECT_EQ(copy->GetReferenceCount(), 0u);
  *copy = *part;
  EXPECT_EQ(copy->GetReferenceCount(), 0u);
  EXPECT_STREQ(copy->GetName(), "CountedPart");
  EXPECT_TRUE(copy->IsKindOf("CountedPart"));
  EXPECT_FALSE(copy->IsKindOf("Counted"));
  EXPECT_FALSE(copy->IsKindOf(nullptr));
  // The copy was not raised, so it needs this delete; with the part's final lowering that makes 2
  // destroyed.
  delete copy;
  EXPECT_EQ(part->LowerReference(), 0u);
  EXPECT_EQ(CountedPart::s_destroyed, 2);
}

class Unnamed : public TORVObject {
 public:
  Unnamed() : TORVObject(nullptr) {}
};

TEST_F(ReferenceHandleTest, NullNameIsEmpty) {
  TORVReferenceHandle held(new Unnamed());
  EXPECT_STREQ(held.GetObject()->GetName(), "");
  EXPECT_FALSE(static_cast<TORVObject*>(held.GetObject())->IsKindOf("Unnamed"));
}

}  // namespace
