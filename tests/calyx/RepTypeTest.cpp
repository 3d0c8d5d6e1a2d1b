/*
 * Tests representation types, which are compared by exact name, and the ordered set that collects
 * them without duplicates. The set tests rely on the equality checked first, since it decides what
 * counts as a duplicate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/calyx/TORVRepType.h"

namespace {

// Keeps the tables short by building a type straight from a literal.
TORVRepType Type(const char16_t* name) { return TORVRepType(TORVString(name)); }

TEST(RepType, ComparesByNameExactly) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool same;
  };
  const Case cases[] = {
      {u"Assembly", u"Assembly", true},
      {u"Assembly", u"Header", false},
      {u"Assembly", u"assembly", false},
      {u"Assembly", u"Assembly ", false},
      {u"", u"", true},
  };
  for (const Case& c : cases) {
    // Prints the expected answer, as the UTF-16 names do not print as text.
    EXPECT_EQ(Type(c.a) == Type(c.b), c.same) << static_cast<int>(c.same);
    EXPECT_EQ(Type(c.a) != Type(c.b), !c.same);
  }
  EXPECT_TRUE(TORVRepType() == Type(u""));
}

TEST(RepTypes, AddKeepsOneOfEachInFirstAddedOrder) {
  TORVRepTypes types;
  EXPECT_TRUE(types.IsEmpty());
  EXPECT_EQ(types.Add(Type(u"Header")).GetCode(), TORV_S_OK);
  EXPECT_EQ(types.Add(Type(u"Assembly")).GetCode(), TORV_S_OK);
  // Adding a type already present succeeds and changes nothing, so the count stays 2.
  EXPECT_EQ(types.Add(Type(u"Header")).GetCode(), TORV_S_OK);
  ASSERT_EQ(types.GetCount(), 2);
  EXPECT_TRUE(*types.At(0) == Type(u"Header"));
  EXPECT_TRUE(*types.At(1) == Type(u"Assembly"));
  // An index past the end gives null, not an error.
  EXPECT_EQ(types.At(2), nullptr);
  EXPECT_TRUE(types.Contains(Type(u"Assembly")));
  EXPECT_FALSE(types.Contains(Type(u"assembly")));

  std::vector<TORVRepType> walked(types.begin(), types.end());
  ASSERT_EQ(walked.size(), 2u);
  EXPECT_TRUE(walked[1] == Type(u"Assembly"));
}

TEST(RepTypes, AssigningOneTypeReplacesTheSet) {
  TORVRepTypes types;
  types.Add(Type(u"Header"));
  types.Add(Type(u"Mesh"));
  // Assignment drops both earlier types; it does not add a third.
  types = Type(u"Assembly");
  ASSERT_EQ(types.GetCount(), 1);
  EXPECT_TRUE(*types.At(0) == Type(u"Assembly"));

  // Copies are independent sets.
  TORVRepTypes copy = types;
  copy.Add(Type(u"Header"));
  EXPECT_EQ(types.GetCount(), 1);
  EXPECT_EQ(copy.GetCount(), 2);
}

}  // namespace
