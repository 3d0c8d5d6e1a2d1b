// The reader's number scanner must give what strtod gives, to the bit, for every text:
// the plain decimals it reads itself and everything it hands on.
#include <gtest/gtest.h>
#include <locale.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/internal/TORVEBOMNumberScanner.h"

namespace {

// Compares the number scanner with strtod by running both on the same text and holding the two
// readings against each other. Each reading says whether a number was found and which value came
// out. The tests feed this comparison with hand-picked edge texts, with many generated values, and
// with texts read under a decimal-comma locale.
struct Reading {
  bool found;
  double value;
};

// strtod returns 0 both for "0" and for a text without a number. Only the end pointer tells them
// apart: it stays at the start when nothing was converted.
Reading Library(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return {end != text.c_str(), value};
}

Reading Scanned(const std::string& text, bool plainDecimals) {
  double value = -1234.5;  // stays when no number is found
  TORVString units(text.data(), text.size(), nullptr);
  bool found = TORVEBOMNumberScanner(plainDecimals).Scan(units, value);
  return {found, value};
}

// The assertion on found leaves only this helper, not the calling test, so a caller's later
// clean-up still runs.
void ExpectAlike(const std::string& text, bool plainDecimals) {
  const Reading expected = Library(text);
  const Reading got = Scanned(text, plainDecimals);
  ASSERT_EQ(got.found, expected.found) << "\"" << text << "\"";
  if (!got.found) {
    // NaN is checked apart because its sign and payload bits may differ between two valid
    // readings.
    EXPECT_EQ(got.value, -1234.5) << "\"" << text << "\": the value must stay untouched";
  } else if (std::isnan(expected.value)) {
    EXPECT_TRUE(std::isnan(got.value)) << "\"" << text << "\"";
  } else {
    // Comparing bits also catches a lost sign of zero, since 0.0 == -0.0 is true although the top
    // bit differs.
    std::uint64_t a, b;
    std::memcpy(&a, &got.value, sizeof a);
    std::memcpy(&b, &expected.value, sizeof b);
    EXPECT_EQ(a, b) << "\"" << text << "\": " << got.value << " against " << expected.value;
  }
}

// Texts around the plain form: every way out of it, its edges of length and exactness.
const char* const kEdges[] = {
    "           0.000000000000000", "          -0.000000000000000", "-0", "0", ".5", "5.", "-.5", "1.5.3",
    "12abc", "\t\n -3.25", " \t\r\n", "\n", "", "-", ".", "-.", "+1", "--5", "1e5", "1E-3", "2.5e", "2.5e+",
    "0x1p4", "0X10", "1p3", "inf", "  -infinity", "nan", "nan(0x1)", "1,5", "7-3", "0.1", "0.3", "2.675",
    "1e999", "-1e-999", "9007199254740992", "9007199254740993", "9007199254740992.5", "4503599627370496.5",
    "18446744073709551615", "18446744073709551616", "99999999999999999999", "0.0000000000000000000001",
    "0.00000000000000000000001", "1000000000000000000000.0", "-00000.000", "123456789012345678901234567890.5",
    "0.1000000000000000055511151231257827", "\xC3\x98" "5", "5\xC3\x98", "1.7976931348623157e308"};

TEST(NumberScanner, EdgesReadAsTheCLibraryReadsThem) {
  // 9007199254740993 is 2^53 + 1, which no double can hold; rounding to nearest even gives
  // 9007199254740992, and the scanner must round the same way.
  for (const char* text : kEdges) {
    ExpectAlike(text, true);
    ExpectAlike(text, false);
  }
  for (std::size_t length = 60; length <= 70; ++length) {  // around the buffer's end
    // Each of the three texts is exactly length characters long. The last, for 60, is a sign, 40
    // threes, a point and 18 nines.
    ExpectAlike(std::string(length, '7'), true);
    ExpectAlike("0." + std::string(length - 3, '0') + "1", true);
    ExpectAlike("-" + std::string(length - 20, '3') + "." + std::string(18, '9'), true);
  }
}

// Values in the writer's "%28.15lf", in shorter and longer decimal forms and in %.17g,
// over many magnitudes.
TEST(NumberScanner, ManyWrittenValuesReadAsTheCLibraryReadsThem) {
  // A fixed seed makes every run test the same values. It must not be zero, because shifts and
  // exclusive-ors of zero stay zero.
  std::uint64_t state = 88172645463325252ULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  char text[400];
  for (int i = 0; i < 200000; ++i) {
    // The shift keeps 53 bits, as many as a double holds, so scaling gives an exact value from 0
    // up to but not including 1.
    double value = static_cast<double>(next() >> 11) * 0x1.0p-53;
    switch (i % 4) {
      case 0: value = value * 5000.0 - 2500.0; break;
      case 1: value = value * 2.0 - 1.0; break;
      case 2: value = std::round((value * 3000.0 - 1500.0) * 2.0) / 2.0; break;
      default: value = std::ldexp(value, static_cast<int>(next() % 120) - 60); break;
    }
    // 4 and 5 share no factor, so within 20 turns every range of values meets every format.
    switch (i % 5) {
      case 0:
      case 1: std::snprintf(text, sizeof(text), "%28.15lf", value); break;
      case 2: std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(next() % 25), value); break;
      case 3: std::snprintf(text, sizeof(text), "%.17g", value); break;
      default: std::snprintf(text, sizeof(text), "%.3f", value); break;
    }
    ExpectAlike(text, true);
    // One difference is enough; going on could print up to 200000 of them.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(NumberScanner, PlainDecimalsAreReadAlikeOnlyWithAPointAndRoundingToNearest) {
  EXPECT_TRUE(TORVEBOMNumberScanner::PlainDecimalsReadAlike());
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  EXPECT_FALSE(TORVEBOMNumberScanner::PlainDecimalsReadAlike());
  // The rounding mode outlives the test, so it is set back before anything else, including the
  // skip below.
  std::fesetround(FE_TONEAREST);
  locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  locale_t previous = uselocale(comma);
  EXPECT_FALSE(TORVEBOMNumberScanner::PlainDecimalsReadAlike());
  ExpectAlike("1,5", false);
  ExpectAlike("1.5", false);
  // The thread must leave the comma locale before that locale is freed.
  uselocale(previous);
  freelocale(comma);
}

}  // namespace
