#pragma once
#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVString.h"

class TORVBASE_EXPORT TORVRGBColor {
 public:
  // Reads "0XRRGGBB" (prefix "0X", "0x" or "#", or none) as three values from 0 to 1.
  // Hexadecimal digits are read up to the first other character, at most eight, and
  // the last six digits' worth of the number give red, green and blue. Without a
  // digit the result is false and red, green and blue are left untouched.
  static bool ConvertRGBToFloat(const TORVString& text, float& red, float& green, float& blue);
};
