/*
 * Converts between the library's strings and UTF-8 and writes numbers as text, with Append forms
 * that extend the caller's string in place.
 */
#include "host/TreeText.h"

#include <charconv>
#include <cmath>

namespace ebomhost {

std::string Utf8(const TORVString& text) { return text.toUTF8(); }

void AppendUtf8(std::string& out, const TORVString& text) {
  const char16_t* units = text.data();
  const int length = text.length();
  // Pure ASCII is the same in UTF-8, one byte per unit, so such text is copied without asking the
  // library for a size.
  int ascii = 0;
  while (ascii < length && units[ascii] < 0x80) ++ascii;
  if (ascii == length) {
    for (int i = 0; i < length; ++i) out += static_cast<char>(units[i]);
    return;
  }
  const std::size_t start = out.size();
  // This size counts the terminating zero, so the string is first grown by one byte too many and
  // then cut back.
  const std::size_t size = text.getConvertToUTF8Size();
  out.resize(start + size);
  text.convertToUTF8(&out[start], size);
  out.resize(start + size - 1);  // the terminating zero
}

TORVString FromUtf8(const std::string& text) { return TORVString(text.data(), text.size(), "UTF-8"); }

std::string Number(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

void AppendNumber(std::string& out, double value) {
  // Also true for -0, which would otherwise be printed with its sign.
  if (value == 0.0) {
    out += '0';
    return;
  }
  // The same text as printf's "%.10g" and "%.10e", without its locale and format parsing.
  char text[48];
  const std::chars_format format = std::fabs(value) < 1e15 ? std::chars_format::general : std::chars_format::scientific;
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, format, 10);
  // to_chars writes no terminating zero, so the length comes from the returned pointer.
  out.append(text, static_cast<std::size_t>(written.ptr - text));
}

}  // namespace ebomhost
