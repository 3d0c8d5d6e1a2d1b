/*
 * Checks the fast fixed-width number formatter against literal texts and against its printf-based
 * counterpart. Fast and Reference wrap the two functions as strings, and the tests feed both the
 * same doubles: chosen limits, special values, ties and random bits.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BenchFixedFormat.h"
#include "BenchRandom.h"

namespace {

// The formatter returns the length, which sizes the string, so no terminating zero is needed.
std::string Fast(double value) {
  char text[kFixedFormatCapacity];
  return std::string(text, FormatFixed28(value, text));
}

std::string Reference(double value) {
  char text[kFixedFormatCapacity];
  return std::string(text, FormatFixed28Printf(value, text));
}

// Copying the bytes reaches values no literal can express, such as NaNs with a payload, without
// breaking the aliasing rules.
double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

struct TextCase {
  const char* label;
  double value;
  const char* text;
};

// A magnitude under 5e-16 loses its sign and prints as plain zero; 5e-16 itself already rounds up
// to a last digit of 1. The field is 28 wide: "1.000000000000000" has 17 characters and gets 11
// spaces. 1e20 needs 37 and is written in full, not cut.
TEST(FixedFormat, WritesTheZeroRuleAndTheFieldWidth) {
  const TextCase cases[] = {
      {"below the limit", 4.9e-16, "           0.000000000000000"},
      {"negative below the limit", -3e-16, "           0.000000000000000"},
      {"negative zero", -0.0, "           0.000000000000000"},
      {"quarter-turn residue", -1.8369701987210297e-16, "           0.000000000000000"},
      {"exactly the limit", 5e-16, "           0.000000000000001"},
      {"minus the limit", -5e-16, "          -0.000000000000001"},
      {"one", 1.0, "           1.000000000000000"},
      {"minus a half", -0.5, "          -0.500000000000000"},
      {"translation", 25.0, "          25.000000000000000"},
      {"wider than the field", 1e20, "100000000000000000000.000000000000000"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Fast(c.value), c.text) << c.label;
    EXPECT_EQ(Reference(c.value), c.text) << c.label;
  }
}

// Every value class the C format treats specially, and rounding ties at the
// fifteenth decimal (dyadic values that sit exactly halfway).
TEST(FixedFormat, MatchesTheCFormatOnSpecialValues) {
  // DBL_MAX has 309 digits before the point, so -DBL_MAX takes 326 characters with sign, point and
  // decimals; kFixedFormatCapacity must have room for that.
  std::vector<double> values = {
      0.0, -0.0, 1.0, -1.0, 0.1, 0.7071067811865476, -0.7071067811865475, 2500.123456789012,
      std::nextafter(5e-16, 0.0), std::nextafter(5e-16, 1.0), std::nextafter(-5e-16, 0.0),
      std::nextafter(-5e-16, -1.0), 1e-15, 5e-15, 4.9999999999999996e-16, 0.9999999999999995,
      0.9999999999999996, 999999999999.9999, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN,
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(), FromBits(0x7FF0000000000001ULL), FromBits(0xFFF8000000000123ULL)};
  // With k = 16 and an odd m the sixteenth decimal is a final 5, an exact tie: 2^-16 is
  // 0.0000152587890625. Larger k moves on to values under the zero limit, for m = 1 from k = 51
  // (about 4.4e-16).
  for (int k = 16; k <= 62; ++k)
    for (double m : {1.0, 3.0, 5.0, 7.0, 123.0, 1e6 + 1}) {
      values.push_back(std::ldexp(m, -k));
      values.push_back(-std::ldexp(m, -k));
    }
  for (double value : values) EXPECT_EQ(Fast(value), Reference(value)) << "value bits differ for " << value;
}

TEST(FixedFormat, MatchesTheCFormatOnRandomValues) {
  BenchRandom random(20251222);
  int mismatches = 0;
  for (int i = 0; i < 40000 && mismatches < 10; ++i) {
    // Raw bits spread over all exponents, so few land in the range of ordinary coordinates; the
    // second value covers that. Unit() 0.75 with Below(12) 8 gives 0.5 * 10^2 = 50.
    double any = FromBits(random.Next());
    double position = (random.Unit() * 2 - 1) * std::pow(10.0, static_cast<double>(random.Below(12)) - 6);
    for (double value : {any, position}) {
      std::string fast = Fast(value), reference = Reference(value);
      if (fast != reference) {
        ++mismatches;
        ADD_FAILURE() << "for bits of " << value << ": \"" << fast << "\" instead of \"" << reference << "\"";
      }
    }
  }
}

}  // namespace
