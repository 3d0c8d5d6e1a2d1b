/*
 * Formats a double right-aligned in 28 characters with 15 decimals, once through to_chars and once
 * through snprintf, both after the zero rule.
 */
#include "BenchFixedFormat.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kWidth = 28;
constexpr char kZero[] = "           0.000000000000000";
static_assert(sizeof(kZero) - 1 == kWidth, "the zero text fills the field");
}  // namespace

std::size_t FormatFixed28(double value, char* out) {
  value = ApplyZeroRule(value);
  // Negative zero and tiny values of either sign arrive here as 0.0, so no minus sign is printed.
  if (value == 0.0) {
    std::memcpy(out, kZero, kWidth);
    return kWidth;
  }
  char digits[kFixedFormatCapacity];
  std::to_chars_result done =
      std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, 15);
  std::size_t length = static_cast<std::size_t>(done.ptr - digits);
  // 1.5 gives 17 characters and 11 spaces; a text of 28 or more gets no padding, and the
  // subtraction cannot wrap.
  std::size_t pad = length < kWidth ? kWidth - length : 0;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, digits, length);
  return pad + length;
}

std::size_t FormatFixed28Printf(double value, char* out) {
  char text[kFixedFormatCapacity + 1];
  int length = std::snprintf(text, sizeof(text), "%28.15lf", ApplyZeroRule(value));
  if (length < 0) return 0;
  std::memcpy(out, text, static_cast<std::size_t>(length));
  return static_cast<std::size_t>(length);
}
