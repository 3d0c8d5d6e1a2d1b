#pragma once
#include "platform/base/TORVString.h"

// Reads the number at the start of a matrix value as the C library's "%lf" reads it
// (leading blanks, the numeric locale in force), for the reader. A scanner built to
// allow it reads the plain decimals of written files (blanks, a minus, digits and one
// point) straight from the text to the very same value, without the C library and
// without copies; everything else, and everything when not allowed, goes to the C library.
// Internal to the product library.
class TORVEBOMNumberScanner {
 public:
  explicit TORVEBOMNumberScanner(bool plainDecimals) noexcept : m_plainDecimals(plainDecimals) {}

  // True when the C library would read plain decimals as this scanner does in the
  // current numeric locale and rounding mode: a decimal point '.' and rounding to nearest.
  static bool PlainDecimalsReadAlike();

  // Stores the number in `value` and answers true; false (value untouched) when the
  // text holds none.
  bool Scan(const TORVString& text, double& value) const;

 private:
  bool m_plainDecimals;
};
