#pragma once
#include <cmath>
#include <cstddef>

// Real numbers in the writer's form: "%28.15lf" after the zero rule (a magnitude below
// 5e-16 prints as positive zero; not-a-number prints unchanged).

constexpr double kSmallestPrintableDouble = 5e-16;
// Room for the widest result ("-" and 309 integer digits of the largest double).
constexpr std::size_t kFixedFormatCapacity = 352;

inline double ApplyZeroRule(double value) {
  return std::fabs(value) < kSmallestPrintableDouble ? 0.0 : value;
}

// Both write the text of the zero-ruled value into out (kFixedFormatCapacity bytes, not
// terminated) and return its length, at least 28. FormatFixed28 avoids the C library's
// formatted output; FormatFixed28Printf is the reference it must match byte for byte.
std::size_t FormatFixed28(double value, char* out);
std::size_t FormatFixed28Printf(double value, char* out);
