/*
 * Checks property sets as owners of properties, and documents and children as carriers that own
 * property sets in an ordinary and a BIM list. One group of tests is typed and runs the same
 * checks for both carriers. Carriers are reference counted and kept by a handle, so closing the
 * scope deletes them together with their sets, which the fakes' log then shows. A table at the end
 * covers how a document derives its BIM element type from its BIM sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "ModelFakes.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVDynamicArray.h"

namespace {

// The caller owns the result until it is added to a carrier, which then deletes it.
TORVEBOMUserDefinedAttributesObject* NewSet(const char16_t* name) {
  TORVString text(name);
  return new TORVEBOMUserDefinedAttributesObject(text);
}

// The new property belongs to the set from here on and goes with it, so callers keep no pointer.
void AddProperty(TORVEBOMUserDefinedAttributesObject* set, const char16_t* name, const char16_t* value) {
  TORVProperty* property = new TORVProperty(TORVString(name), 1, TORVString(value));
  set->AddToPropertyArray(property);
}

TEST(PropertySet, NewSetHasItsNameAndNoProperties) {
  TORVEBOMUserDefinedAttributesObject* set = NewSet(u"Pset");
  EXPECT_TRUE(set->GetName().equals(TORVString(u"Pset")));
  EXPECT_EQ(set->GetNumberOfProperties(), 0);
  EXPECT_EQ(set->GetPropertyAt(0), nullptr);
  delete set;
}

TEST(PropertySet, PropertiesInOrderAndNullOutsideTheList) {
  TORVEBOMUserDefinedAttributesObject* set = NewSet(u"Pset");
  AddProperty(set, u"Mass", u"1.5");
  TORVProperty* none = nullptr;
  // A null entry takes up a position like a real one: the count becomes 3, with "Mass" at 0 and
  // "Colour" at 2.
  set->AddToPropertyArray(none);
  AddProperty(set, u"Colour", u"red");
  ASSERT_EQ(set->GetNumberOfProperties(), 3);
  EXPECT_TRUE(set->GetPropertyAt(0)->GetName().equals(TORVString(u"Mass")));
  EXPECT_EQ(set->GetPropertyAt(1), nullptr);
  EXPECT_TRUE(set->GetPropertyAt(2)->GetValue().equals(TORVString(u"red")));
  // 3 is the first index past the end, and 1 << 30 lies far beyond it.
  for (int index : {-1, 3, 1 << 30}) EXPECT_EQ(set->GetPropertyAt(index), nullptr) << index;
  delete set;
}

TEST(PropertySet, DestroyingDeletesEachPropertyOnce) {
  fakes::TakeLog();
  TORVEBOMUserDefinedAttributesObject* set = NewSet(u"Pset");
  TORVProperty* a = new fakes::Property("a", "1");
  TORVProperty* b = new fakes::Property("b", "2");
  set->AddToPropertyArray(a);
  set->AddToPropertyArray(b);
  // "a" now fills slots 0 and 2. It is logged once, in the place of its first entry, before "b".
  set->AddToPropertyArray(a);
  delete set;
  EXPECT_EQ(fakes::TakeLog(), (std::vector<std::string>{"property a", "property b"}));
}

TEST(PropertySet, ManyRepeatedPropertiesAreDeletedOnceEach) {
  // Past the size where the repeated-entry check switches to sorting.
  fakes::TakeLog();
  TORVEBOMUserDefinedAttributesObject* set = NewSet(u"Pset");
  std::vector<TORVProperty*> made;
  for (int i = 0; i < 50; ++i) made.push_back(new fakes::Property(std::to_string(i).c_str(), "v"));
  // Three rounds over 50 properties give 150 entries; property 7, for example, sits at 7, 57 and
  // 107.
  for (int round = 0; round < 3; ++round)
    for (TORVProperty* property : made) set->AddToPropertyArray(property);
  delete set;
  std::vector<std::string> log = fakes::TakeLog();
  ASSERT_EQ(log.size(), 50u);
  // Deletion has to follow the order of first adding, so a duplicate check that sorts the pointers
  // must not let its sorted order reach the deletes.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(log[static_cast<std::size_t>(i)], "property " + std::to_string(i));
}

TEST(PropertySet, FreeingAPointerArrayLeavesTheSetsAlive) {
  TORVEBOMUserDefinedAttributesObject* set = NewSet(u"kept");
  {
    // An array of pointers releases its own storage and leaves what the pointers lead to, so a
    // list of sets needs an owner that deletes them.
    TORVDynamicArray<TORVEBOMUserDefinedAttributesObject*> sets;
    sets.Add(set);
  }
  EXPECT_TRUE(set->GetName().equals(TORVString(u"kept")));
  delete set;
}

// The property-set operations are the same on documents and on children.
template <class Carrier>
class PropertySetCarrier : public ::testing::Test {};
using Carriers = ::testing::Types<TORVEBOMDocumentObject, TORVEBOMChildObject>;
// Makes the typed tests show up as "Document" and "Child" where gtest would otherwise number the
// types.
struct CarrierNames {
  template <class Carrier>
  static std::string GetName(int) {
    return std::is_same<Carrier, TORVEBOMDocumentObject>::value ? "Document" : "Child";
  }
};
TYPED_TEST_SUITE(PropertySetCarrier, Carriers, CarrierNames);

TYPED_TEST(PropertySetCarrier, ListsAreSeparateAndNullOutsideThem) {
  TypeParam* carrier = new TypeParam();
  // Holds the carrier by its reference count. When the handle goes, the carrier and its sets go
  // too, which is why the test has no delete.
  TORVReferenceHandle hold(carrier);
  TORVEBOMUserDefinedAttributesObject* ordinary = NewSet(u"A");
  TORVEBOMUserDefinedAttributesObject* bim = NewSet(u"B");
  TORVEBOMUserDefinedAttributesObject* none = nullptr;
  carrier->AddPropertySet(ordinary);
  carrier->AddPropertySet(none);
  carrier->AddBIMPropertySet(bim);
  EXPECT_EQ(carrier->GetNumberOfPropertySets(), 2);
  EXPECT_EQ(carrier->GetNumberOfBIMPropertySets(), 1);
  EXPECT_EQ(carrier->GetPropertySetAt(0), ordinary);
  EXPECT_EQ(carrier->GetPropertySetAt(1), nullptr);
  EXPECT_EQ(carrier->GetBIMPropertySetAt(0), bim);
  // The null set took slot 1, so 2 is the first index outside the ordinary list, while for the BIM
  // list below it is already 1.
  for (int index : {-1, 2, 100}) EXPECT_EQ(carrier->GetPropertySetAt(index), nullptr) << index;
  for (int index : {-1, 1, 100}) EXPECT_EQ(carrier->GetBIMPropertySetAt(index), nullptr) << index;
}

TYPED_TEST(PropertySetCarrier, CurrentSetIsNotOwned) {
  fakes::TakeLog();
  TORVEBOMUserDefinedAttributesObject* loose = new fakes::PropertySet("loose");
  {
    TypeParam* carrier = new TypeParam();
    TORVReferenceHandle hold(carrier);
    EXPECT_EQ(carrier->GetCurrentSet(), nullptr);
    carrier->SetCurrentSet(loose);
    EXPECT_EQ(carrier->GetCurrentSet(), loose);
    EXPECT_EQ(carrier->GetNumberOfPropertySets(), 0);
    EXPECT_EQ(carrier->GetNumberOfBIMPropertySets(), 0);
  }
  // The carrier is gone by now. An empty log shows that it dropped its current-set pointer without
  // deleting the set, which the test then does itself.
  EXPECT_TRUE(fakes::Log().empty());
  delete loose;
  fakes::TakeLog();
}

TYPED_TEST(PropertySetCarrier, SetInBothListsIsDeletedOnce) {
  fakes::TakeLog();
  {
    TypeParam* carrier = new TypeParam();
    TORVReferenceHandle hold(carrier);
    TORVEBOMUserDefinedAttributesObject* shared = new fakes::PropertySet("shared");
    TORVEBOMUserDefinedAttributesObject* other = new fakes::PropertySet("other");
    carrier->AddPropertySet(shared);
    carrier->AddPropertySet(shared);
    carrier->AddBIMPropertySet(other);
    carrier->AddBIMPropertySet(shared);
    carrier->SetCurrentSet(shared);
  }
  // "shared" has three list entries and is the current set as well, yet dies once. It comes first
  // because the ordinary list is deleted before the BIM list, although "other" precedes it in the
  // latter.
  EXPECT_EQ(fakes::TakeLog(), (std::vector<std::string>{"set shared", "set other"}));
}

// One row of the element type table. The expected text is empty where no BIM set gives an answer.
struct BIMCase {
  const char* label;
  // Each set: name, then name/value pairs; sets flagged ordinary go to the
  // ordinary list.
  struct Set {
    bool ordinary;
    const char16_t* name;
    std::vector<std::pair<const char16_t*, const char16_t*>> properties;
  };
  std::vector<Set> sets;
  const char16_t* expected;
};

TEST(DocumentObject, BIMElementTypeTable) {
  // Set and property names must match in exact case, and just the value found is upper-cased:
  // "Wall" gives "WALL". An EntityType set without MainType does not end the search, but the first
  // match does, so "Door" wins over the later "Wall" and "Slab".
  const BIMCase cases[] = {
      {"no sets", {}, u""},
      {"lower-case set name", {{false, u"entitytype", {{u"MainType", u"Wall"}}}}, u""},
      {"lower-case property name", {{false, u"EntityType", {{u"mainType", u"Wall"}}}}, u""},
      {"found, upper-cased", {{false, u"EntityType", {{u"Other", u"x"}, {u"MainType", u"Wall"}}}}, u"WALL"},
      {"second set answers",
       {{false, u"EntityType", {{u"SubType", u"x"}}}, {false, u"EntityType", {{u"MainType", u"Wall"}}}},
       u"WALL"},
      {"first match wins",
       {{false, u"EntityType", {{u"MainType", u"Door"}, {u"MainType", u"Wall"}}},
        {false, u"EntityType", {{u"MainType", u"Slab"}}}},
       u"DOOR"},
      {"ordinary set ignored", {{true, u"EntityType", {{u"MainType", u"Wall"}}}}, u""},
      {"other set names skipped",
       {{false, u"Pset", {{u"MainType", u"Beam"}}}, {false, u"EntityType", {{u"MainType", u"column"}}}},
       u"COLUMN"},
  };
  for (const BIMCase& c : cases) {
    TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
    TORVEBOMUserDefinedAttributesObject* none = nullptr;
    document->AddBIMPropertySet(none);  // null entries are skipped
    for (const BIMCase::Set& spec : c.sets) {
      TORVEBOMUserDefinedAttributesObject* set = NewSet(spec.name);
      TORVProperty* nothing = nullptr;
      // A null property is placed ahead of the real ones, so the lookup has to step over it in
      // order to find anything.
      set->AddToPropertyArray(nothing);
      for (const auto& property : spec.properties) AddProperty(set, property.first, property.second);
      if (spec.ordinary) {
        // From here the carrier owns the set, whichever list it is in, and deletes it when the
        // handle goes at the end of the round.
        document->AddPropertySet(set);
      } else {
        document->AddBIMPropertySet(set);
      }
    }
    EXPECT_TRUE(document->GetBIMElementType().equals(TORVString(c.expected)))
        << c.label << ": " << document->GetBIMElementType().toUTF8();
  }
}

}  // namespace
