/*
 * Checks turning whole numbers into text and text into 32-bit numbers, both by the C conventions
 * and without digit grouping. Formatting is tried up to both ends of the 64-bit range. Parsing is
 * tried with accepted forms, with rejected ones that must leave the output as it was, and with
 * texts of over a million units.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/TORVNumFormatter.h"
#include "tests/base/TestSupport.h"

namespace {

TEST(NumFormatter, WholeNumbersInCForm) {
  struct Case {
    std::int64_t value;
    const char16_t* text;
  } cases[] = {
      {0, u"0"},
      {7, u"7"},
      {-7, u"-7"},
      {1234567, u"1234567"},
      {std::numeric_limits<std::int32_t>::min(), u"-2147483648"},
      {std::numeric_limits<std::int64_t>::max(), u"9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), u"-9223372036854775808"},
  };
  TORVNumFormatter formatter("C");
  for (const auto& c : cases) EXPECT_EQ(Units(formatter.FormatInt(c.value)), c.text);
  // Every locale name is served with the C conventions.
  EXPECT_EQ(Units(TORVNumFormatter("de_DE.UTF-8").FormatInt(-1234567)), u"-1234567");
  EXPECT_EQ(Units(TORVNumFormatter(nullptr).FormatInt(1000)), u"1000");
}

TEST(StrToNumFormatter, AcceptedForms) {
  // Blanks and tabs may stand on either side and one sign before the digits. Leading zeros do not
  // count towards the range, so the last case is simply 123.
  struct Case {
    const char16_t* text;
    std::int32_t value;
  } cases[] = {
      {u"42", 42},          {u"-42", -42},          {u"+42", 42},
      {u"   42", 42},       {u"42  ", 42},          {u"\t-0\t", 0},
      {u"2147483647", 2147483647}, {u"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {u"000000000000000000000123", 123},
  };
  TORVStrToNumFormatter formatter("C");
  for (const auto& c : cases) {
    // No case expects 999, so an output that was never written shows.
    std::int32_t value = 999;
    EXPECT_TRUE(formatter.FormatStrToInt32_t(TORVString(c.text), value).IsSuccess())
        << std::string(TORVStringAsciiCharUtil(TORVString(c.text), false, '?'));
    EXPECT_EQ(value, c.value);
  }
}

TEST(StrToNumFormatter, RejectedTextLeavesTheValue) {
  // The whole text has to be a number in range: 2147483648 is refused, not cut to the maximum.
  // Digits outside ASCII such as U+0661 are refused, and so is a newline, although a tab is
  // allowed. The length 2 keeps the zero unit as part of its text.
  const std::u16string cases[] = {
      u"", u" ", u"+", u"-", u"2147483648", u"-2147483649", u"99999999999999999999999", u"12a", u"a12",
      u"1 2", u"--1", u"+-1", u"0x10", u"1.5", u"1,5", u"1e3", u"\u0661\u0662", u"\uFF11", u"\n1",
      std::u16string(u"1\0", 2), u"\uFFFD",
  };
  TORVStrToNumFormatter formatter("C");
  for (const std::u16string& text : cases) {
    std::int32_t value = 12345;
    EXPECT_EQ(formatter.FormatStrToInt32_t(TORVString(text.data(), text.size()), value).GetCode(), TORV_E_INVALIDARG)
        << std::string(TORVStringAsciiCharUtil(TORVString(text.data(), text.size()), false, '?'));
    EXPECT_EQ(value, 12345);
  }
}

TEST(StrToNumFormatter, LongTexts) {
  TORVStrToNumFormatter formatter("C");
  std::int32_t value = 5;
  std::u16string blanks = std::u16string(1 << 20, u' ') + u"7" + std::u16string(1 << 20, u'\t');
  EXPECT_TRUE(formatter.FormatStrToInt32_t(TORVString(blanks.data(), blanks.size()), value).IsSuccess());
  EXPECT_EQ(value, 7);
  std::u16string digits(1 << 20, u'9');
  EXPECT_TRUE(formatter.FormatStrToInt32_t(TORVString(digits.data(), digits.size()), value).IsFailure());
  // As long as the nines above but in range, since only the 8 counts: length alone must not
  // decide.
  std::u16string zeros = std::u16string(1 << 20, u'0') + u"8";
  EXPECT_TRUE(formatter.FormatStrToInt32_t(TORVString(zeros.data(), zeros.size()), value).IsSuccess());
  EXPECT_EQ(value, 8);
}

}  // namespace
