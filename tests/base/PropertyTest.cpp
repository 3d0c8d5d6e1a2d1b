/*
 * Checks that a property hands back its name, type number and value exactly as constructed,
 * through GetData as well as the single getters, and that it can live on the heap.
 */
#include <gtest/gtest.h>

#include "platform/base/TORVProperty.h"
#include "tests/base/TestSupport.h"

namespace {

TEST(Property, KeepsNameTypeAndValueAsGiven) {
  struct Case {
    const char16_t* name;
    int valueType;
    const char16_t* value;
  } cases[] = {
      {u"Material", 1, u"Steel \u00D8 12"}, {u"Count", 2, u"0042"}, {u"Mass", 3, u"1,5"},
      {u"Purchased", 4, u"TRUE"},          {u"Released", 5, u"2024-02-30"}, {u"", 77, u""},
      {u"Negative", -3, u"x"},
  };
  for (const auto& c : cases) {
    TORVProperty property(TORVString(c.name), c.valueType, TORVString(c.value));
    // The stale texts and the zero type show that GetData overwrites its outputs: in the case with
    // type 77 both texts must come back empty.
    TORVString name(u"stale"), value(u"stale");
    int valueType = 0;
    EXPECT_TRUE(property.GetData(name, value, valueType).IsSuccess());
    EXPECT_EQ(Units(name), c.name);
    EXPECT_EQ(Units(value), c.value);  // never interpreted
    EXPECT_EQ(valueType, c.valueType);
    EXPECT_EQ(Units(property.GetName()), c.name);
    EXPECT_EQ(Units(property.GetValue()), c.value);
    EXPECT_EQ(property.GetValueType(), c.valueType);
  }
}

TEST(Property, HeapObjectThroughItsBase) {
  TORVProperty* property = new TORVProperty(TORVString(u"a name long enough for the heap"), 1, TORVString(u"v"));
  EXPECT_EQ(property->GetName().length(), 31);
  delete property;
}

}  // namespace
