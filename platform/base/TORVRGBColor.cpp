/*
 * Turns a hexadecimal colour text into three floats from 0 to 1 by gathering its digits into one
 * 32-bit number and scaling the low three bytes.
 */
#include "platform/base/TORVRGBColor.h"

#include <cstdint>

namespace {
int HexDigit(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}
}  // namespace

bool TORVRGBColor::ConvertRGBToFloat(const TORVString& text, float& red, float& green, float& blue) {
  int i = 0;
  if (text.charAt(0) == u'#') {
    i = 1;
  } else if (text.charAt(0) == u'0' && (text.charAt(1) == u'X' || text.charAt(1) == u'x')) {
    i = 2;
  }
  std::uint32_t value = 0;
  int digits = 0;
  // charAt answers 0 past the end, which ends the loop. "#80FF4000" yields the bytes 0xFF, 0x40,
  // 0x00; "#FF" yields 0, 0, 0xFF.
  for (; digits < 8 && HexDigit(text.charAt(i)) >= 0; ++i, ++digits)
    value = (value << 4) | static_cast<std::uint32_t>(HexDigit(text.charAt(i)));
  if (digits == 0) return false;
  red = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
  green = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
  blue = static_cast<float>(value & 0xFF) / 255.0f;
  return true;
}
