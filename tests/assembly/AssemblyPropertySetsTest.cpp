/*
 * Exercises a container of named property sets that keeps one ordered list per kind, with indexes
 * counted separately in both. A set is added first and hands back its index; parameters are then
 * attached by kind and index, and GetSet and GetCount read the result. Indexes outside a list are
 * pinned down too: adding reports false and reading gives null.
 */
#include <gtest/gtest.h>

#include "AssemblySample.h"
#include "plugins/assembly/TORVEBOMAssemblyPropertySets.h"

namespace {
using namespace assembly_test;
using Kind = TORVEBOMPropertySetKind;

TORVEBOMAssemblyParam Param(const char* name, const char* value, int type) {
  TORVEBOMAssemblyParam param;
  param.name = T(name);
  param.value = T(value);
  param.valueType = type;
  return param;
}

TEST(AssemblyPropertySets, OrdinaryAndBimSetsAreSeparateOrderedLists) {
  TORVEBOMAssemblyPropertySets sets;
  EXPECT_TRUE(sets.IsEmpty());
  EXPECT_EQ(sets.AddSet(Kind::Ordinary, T("Catalogue")), 0);
  EXPECT_EQ(sets.AddSet(Kind::BIM, T("EntityType")), 0);
  // This gets index 1, not 2, because the BIM set added in between does not advance the ordinary
  // numbering.
  EXPECT_EQ(sets.AddSet(Kind::Ordinary, T("Service")), 1);
  EXPECT_TRUE(sets.AddParam(Kind::BIM, 0, Param("MainType", "Wall", 1)));
  EXPECT_TRUE(sets.AddParam(Kind::Ordinary, 1, Param("Interval", "12", 2)));
  EXPECT_TRUE(sets.AddParam(Kind::Ordinary, 1, Param("Untyped", "x", -1)));

  ASSERT_EQ(sets.GetCount(Kind::Ordinary), 2);
  ASSERT_EQ(sets.GetCount(Kind::BIM), 1);
  EXPECT_EQ(Utf8(sets.GetSet(Kind::Ordinary, 0)->name), "Catalogue");
  EXPECT_TRUE(sets.GetSet(Kind::Ordinary, 0)->params.empty());
  const TORVEBOMAssemblyPropertySet& service = *sets.GetSet(Kind::Ordinary, 1);
  ASSERT_EQ(service.params.size(), 2u);
  EXPECT_EQ(Utf8(service.params[0].name), "Interval");
  EXPECT_EQ(Utf8(service.params[0].value), "12");
  EXPECT_EQ(service.params[0].valueType, 2);
  EXPECT_EQ(service.params[1].valueType, -1);
  EXPECT_EQ(Utf8(sets.GetSet(Kind::BIM, 0)->params[0].value), "Wall");
}

TEST(AssemblyPropertySets, AParamForASetThatDoesNotExistChangesNothing) {
  TORVEBOMAssemblyPropertySets sets;
  sets.AddSet(Kind::Ordinary, T("Catalogue"));
  // With one ordinary set the valid index is 0, so 1 is the first index past the end.
  for (int set : {-1, 1, 7}) EXPECT_FALSE(sets.AddParam(Kind::Ordinary, set, Param("a", "b", 1))) << set;
  // Index 0 exists for the ordinary kind but not for BIM, so this fails if the lookup ignores the
  // kind.
  EXPECT_FALSE(sets.AddParam(Kind::BIM, 0, Param("a", "b", 1)));
  EXPECT_TRUE(sets.GetSet(Kind::Ordinary, 0)->params.empty());
  EXPECT_EQ(sets.GetCount(Kind::BIM), 0);
}

TEST(AssemblyPropertySets, GetSetAnswersNullOutsideTheList) {
  TORVEBOMAssemblyPropertySets sets;
  sets.AddSet(Kind::BIM, T("EntityType"));
  for (int index : {-1, 1, 100}) {
    EXPECT_EQ(sets.GetSet(Kind::BIM, index), nullptr) << index;
    EXPECT_EQ(sets.GetSet(Kind::Ordinary, index), nullptr) << index;
  }
  EXPECT_EQ(sets.GetSet(Kind::Ordinary, 0), nullptr);
  sets.Clear();
  EXPECT_TRUE(sets.IsEmpty());
  EXPECT_EQ(sets.GetSet(Kind::BIM, 0), nullptr);
}

}  // namespace
