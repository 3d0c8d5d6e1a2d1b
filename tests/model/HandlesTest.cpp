/*
 * Checks the reference counting of the child and document handles, and the class names that model
 * objects report. The counting tests are written once and run for both handle types, reading the
 * count from the object after each copy, assignment or comparison. A further test uses a logging
 * fake to see the moment of deletion, and the last one goes through a table of factories.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "ModelFakes.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMHandles.h"
#include "model/TORVEBOMReferenceObject.h"

namespace {

// A typed test receives one type per run, so the handle and its target travel together in this
// pair.
template <class Handle, class Target>
struct HandleKind {
  using H = Handle;
  using T = Target;
};

template <class Kind>
class HandleCounting : public ::testing::Test {};

using Kinds = ::testing::Types<HandleKind<TORVEBOMChildObjectHandle, TORVEBOMChildObject>,
                               HandleKind<TORVEBOMDocumentObjectHandle, TORVEBOMDocumentObject>>;
// Puts a readable word in the test names where gtest would otherwise show the index of the type.
struct KindNames {
  template <class Kind>
  static std::string GetName(int) {
    return std::is_same<typename Kind::T, TORVEBOMChildObject>::value ? "Child" : "Document";
  }
};
TYPED_TEST_SUITE(HandleCounting, Kinds, KindNames);

TYPED_TEST(HandleCounting, DefaultHandleHoldsNothing) {
  using H = typename TypeParam::H;
  using T = typename TypeParam::T;
  H empty;
  // Lets the arrow operator be checked through a const handle as well.
  const H& constEmpty = empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_TRUE(empty == nullptr);
  EXPECT_EQ(empty.operator->(), nullptr);
  EXPECT_EQ(constEmpty.operator->(), nullptr);
  EXPECT_EQ(static_cast<T*>(empty), nullptr);
  EXPECT_TRUE(empty == H());
}

TYPED_TEST(HandleCounting, CopyAssignAndReleaseMoveTheCount) {
  using H = typename TypeParam::H;
  using T = typename TypeParam::T;
  T* object = new T();
  H first(object);
  EXPECT_EQ(object->GetReferenceCount(), 1u);
  {
    H copy(first);
    EXPECT_EQ(object->GetReferenceCount(), 2u);
    H assigned;
    // The target starts empty, so this assignment has nothing to release and only adds one.
    assigned = first;
    EXPECT_EQ(object->GetReferenceCount(), 3u);
    EXPECT_TRUE(assigned == first);
    EXPECT_TRUE(assigned == object);
  }
  EXPECT_EQ(object->GetReferenceCount(), 1u);

  // Self-assignment must neither drop the object nor change its count.
  H& alias = first;
  // Goes through a reference to the same handle. Releasing the old object before taking the new
  // one would delete it here, since this is its only handle.
  first = alias;
  EXPECT_EQ(object->GetReferenceCount(), 1u);
  EXPECT_TRUE(first == object);

  // Assigning another object lets the first one go.
  T* other = new T();
  H second(other);
  H holder(first);
  // The holder was the second owner of the first object, so that count falls from 2 to 1 while the
  // other rises from 1 to 2.
  holder = second;
  EXPECT_EQ(object->GetReferenceCount(), 1u);
  EXPECT_EQ(other->GetReferenceCount(), 2u);
}

TYPED_TEST(HandleCounting, ComparisonsChangeNoCount) {
  using H = typename TypeParam::H;
  using T = typename TypeParam::T;
  T* a = new T();
  T* b = new T();
  H ha(a);
  H hb(b);
  EXPECT_TRUE(ha == a);
  EXPECT_FALSE(ha == b);
  EXPECT_FALSE(ha == nullptr);
  EXPECT_TRUE(ha != hb);
  EXPECT_TRUE(ha != b);
  // For two different objects exactly one direction may be true. Which one depends on the
  // addresses, so the test does not fix it.
  EXPECT_NE(ha < hb, hb < ha);
  EXPECT_FALSE(ha < ha);
  EXPECT_EQ(static_cast<T*>(ha), a);
  EXPECT_EQ(ha.operator->(), a);
  // Comparing with a raw pointer or converting to one must leave no extra hold behind, so both
  // counts are still 1.
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  EXPECT_EQ(b->GetReferenceCount(), 1u);
}

TEST(HandleLifetime, LastHandleDestroysTheObjectOnce) {
  fakes::TakeLog();
  {
    TORVEBOMChildObjectHandle outer(new fakes::Child("c"));
    {
      TORVEBOMChildObjectHandle inner(outer);
    }
    // The inner handle is gone, but the outer one still keeps the object alive.
    EXPECT_TRUE(fakes::Log().empty());
  }
  EXPECT_EQ(fakes::TakeLog(), std::vector<std::string>{"child c"});
}

struct NameCase {
  const char* expected;
  // Lambdas without captures convert to this plain function pointer, and each call makes a new
  // object.
  TORVObject* (*make)();
};

TEST(ObjectNames, EachClassGivesItsName) {
  const NameCase cases[] = {
      {"TORVEBOMDocumentObject", [] { return static_cast<TORVObject*>(new TORVEBOMDocumentObject()); }},
      {"TORVEBOMChildObject", [] { return static_cast<TORVObject*>(new TORVEBOMChildObject()); }},
      {"TORVEBOMReferenceObject", [] { return static_cast<TORVObject*>(new TORVEBOMReferenceObject()); }},
      {"TORVEBOMRepObject", [] { return static_cast<TORVObject*>(new TORVEBOMRepObject()); }},
      {"TORVEBOMIssuedFromObject", [] { return static_cast<TORVObject*>(new TORVEBOMIssuedFromObject()); }},
      {"TORVEBOMDocLinkObject", [] { return static_cast<TORVObject*>(new TORVEBOMDocLinkObject()); }},
      {"TORVEBOMUserDefinedAttributesObject",
       [] {
         TORVString name(u"Pset");
         return static_cast<TORVObject*>(new TORVEBOMUserDefinedAttributesObject(name));
       }},
  };
  for (const NameCase& c : cases) {
    TORVObject* object = c.make();
    EXPECT_STREQ(object->GetName(), c.expected);
    EXPECT_TRUE(object->IsKindOf(c.expected));
    // Only the class's own name matches here. The base name is refused although every object in
    // the table converts to that base.
    EXPECT_FALSE(object->IsKindOf("TORVObject"));
    // No handle ever took this object, so the test has to delete it.
    delete object;
  }
}

}  // namespace
