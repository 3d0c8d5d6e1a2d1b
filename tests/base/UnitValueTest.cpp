/*
 * Checks the mapping between length units, their names and their size in millimetres. Names match
 * as a whole, in any letter case and for some units in a second spelling, but the way back gives a
 * single upper-case name. The two lookups fail differently: an unknown name leaves the caller's
 * unit alone, whereas an unknown unit empties the caller's name.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/TORVUnitValue.h"
#include "tests/base/TestSupport.h"

namespace {

TEST(UnitValue, NamesInAnyLetterCase) {
  struct Case {
    const char16_t* name;
    TORVUnit unit;
  } cases[] = {
      {u"MILLIMETER", TORV_UNIT_MILLIMETER}, {u"millimeter", TORV_UNIT_MILLIMETER},
      {u"MilliMetre", TORV_UNIT_MILLIMETER}, {u"INCH", TORV_UNIT_INCH},
      {u"foot", TORV_UNIT_FOOT},             {u"Micrometer", TORV_UNIT_MICROMETER},
      {u"CENTIMETRE", TORV_UNIT_CENTIMETER}, {u"decimeter", TORV_UNIT_DECIMETER},
      {u"meter", TORV_UNIT_METER},           {u"METRE", TORV_UNIT_METER},
      {u"KiloMeter", TORV_UNIT_KILOMETER},   {u"yard", TORV_UNIT_YARD},
      {u"MILE", TORV_UNIT_MILE},
  };
  for (const auto& c : cases) {
    TORVUnit unit = TORV_UNIT_NONE;
    EXPECT_TRUE(TORVUnitValue::GetUnitFromString(unit, TORVString(c.name)).IsSuccess());
    EXPECT_EQ(unit, c.unit) << std::string(TORVStringAsciiCharUtil(TORVString(c.name), false, '?'));
  }
  // The numbers are fixed along with the names: a unit inserted before MILLIMETER would shift this
  // value.
  EXPECT_EQ(static_cast<int>(TORV_UNIT_MILLIMETER), 4);
  EXPECT_EQ(static_cast<int>(TORV_UNIT_NONE), 0);
}

TEST(UnitValue, UnknownNamesFailAndLeaveTheUnit) {
  // MILLI, a zero and METER make 5 + 1 + 5 = 11 units; the explicit length keeps the zero from
  // ending the text.
  std::u16string withZero(u"MILLI\0METER", 11);
  const std::u16string cases[] = {
      u"", u"MM", u"mm", u"MILLIMETERS", u" MILLIMETER", u"MILLIMETER ", u"MILLI METER", withZero,
      u"\uFFFD", u"MILLIMETER\uFFFD", std::u16string(1 << 20, u'M'),
  };
  for (const std::u16string& name : cases) {
    TORVUnit unit = TORV_UNIT_INCH;
    EXPECT_EQ(TORVUnitValue::GetUnitFromString(unit, TORVString(name.data(), name.size())).GetCode(), TORV_E_INVALIDARG);
    EXPECT_EQ(unit, TORV_UNIT_INCH);
  }
  // Ill-formed bytes decode to replacement characters, which name no unit.
  TORVUnit unit = TORV_UNIT_FOOT;
  EXPECT_TRUE(TORVUnitValue::GetUnitFromString(unit, TORVString("MILLIMETER\xFF")).IsFailure());
  EXPECT_EQ(unit, TORV_UNIT_FOOT);
}

TEST(UnitValue, UpperCaseNamesRoundTrip) {
  // The loop goes by number, so INCH must stay the first unit and MILE the last, with no gap
  // between them: a number without a name stops the test at the ASSERT.
  for (int value = TORV_UNIT_INCH; value <= TORV_UNIT_MILE; ++value) {
    TORVUnit unit = static_cast<TORVUnit>(value);
    TORVString name;
    ASSERT_TRUE(TORVUnitValue::GetUnitAsString(unit, name).IsSuccess());
    EXPECT_TRUE(name.equals(name.toUpper()));
    TORVUnit back = TORV_UNIT_NONE;
    EXPECT_TRUE(TORVUnitValue::GetUnitFromString(back, name).IsSuccess());
    EXPECT_EQ(back, unit);
    EXPECT_GT(TORVUnitValue::GetMillimetersPerUnit(unit), 0.0);
  }
  TORVString name;
  EXPECT_TRUE(TORVUnitValue::GetUnitAsString(TORV_UNIT_MILLIMETER, name).IsSuccess());
  EXPECT_EQ(Units(name), u"MILLIMETER");
  EXPECT_DOUBLE_EQ(TORVUnitValue::GetMillimetersPerUnit(TORV_UNIT_INCH), 25.4);
  EXPECT_DOUBLE_EQ(TORVUnitValue::GetMillimetersPerUnit(TORV_UNIT_METER), 1000.0);
}

TEST(UnitValue, NoneAndUnknownValuesHaveNoName) {
  // A value without a name has the factor 0.0, so a caller that divides by the factor must check
  // it first.
  for (TORVUnit unit : {TORV_UNIT_NONE, static_cast<TORVUnit>(99), static_cast<TORVUnit>(-1)}) {
    TORVString name(u"stale");
    EXPECT_EQ(TORVUnitValue::GetUnitAsString(unit, name).GetCode(), TORV_E_INVALIDARG);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(TORVUnitValue::GetMillimetersPerUnit(unit), 0.0);
  }
}

}  // namespace
