/*
 * Converts integers to and from decimal text digit by digit, without the C library's locale; the
 * names given to the constructors are ignored.
 */
#include "platform/base/TORVNumFormatter.h"

TORVNumFormatter::TORVNumFormatter(const char*) {}

TORVString TORVNumFormatter::FormatInt(std::int64_t value) const {
  char16_t digits[24];
  int at = 24;
  // Negating as unsigned gives the right magnitude even for the lowest 64-bit value, whose signed
  // negation would overflow.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = u'-';
  return TORVString(digits + at, static_cast<std::size_t>(24 - at));
}

TORVStrToNumFormatter::TORVStrToNumFormatter(const char*) {}

TORVResult TORVStrToNumFormatter::FormatStrToInt32_t(const TORVString& text, std::int32_t& value) const {
  int i = 0;
  int size = text.length();
  auto blank = [&](int at) { return text.charAt(at) == u' ' || text.charAt(at) == u'\t'; };
  while (i < size && blank(i)) ++i;
  bool negative = false;
  if (text.charAt(i) == u'-' || text.charAt(i) == u'+') negative = text.charAt(i++) == u'-';
  std::int64_t magnitude = 0;
  int digits = 0;
  for (; i < size && text.charAt(i) >= u'0' && text.charAt(i) <= u'9'; ++i, ++digits) {
    magnitude = magnitude * 10 + (text.charAt(i) - u'0');
    // Checked after every digit, so the 64-bit sum cannot overflow however long the text is. The
    // limit is one above the largest result because -2147483648 is valid; the check after the sign
    // is applied rejects 2147483648 itself.
    if (magnitude > 2147483648LL) return TORV_E_INVALIDARG;
  }
  while (i < size && blank(i)) ++i;
  // Rejects a lone sign, which has no digits, and leftovers as in "12 3".
  if (digits == 0 || i != size) return TORV_E_INVALIDARG;
  if (negative) magnitude = -magnitude;
  if (magnitude > 2147483647LL) return TORV_E_INVALIDARG;
  value = static_cast<std::int32_t>(magnitude);
  return TORV_S_OK;
}
