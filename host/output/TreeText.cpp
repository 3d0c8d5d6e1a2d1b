#include "host/output/TreeText.h"

#include <charconv>
#include <cmath>

#include "plugins/assembly/TORVEBOMAssemblyText.h"

namespace ebomhost {

std::string Utf8(const TORVString& text) { return text.toUTF8(); }

void AppendUtf8(std::string& out, const TORVString& text) { TORVEBOMAssemblyAppendUtf8(out, text); }

TORVString FromUtf8(const std::string& text) { return TORVString(text.data(), text.size(), "UTF-8"); }

std::string Number(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

void AppendNumber(std::string& out, double value) {
  if (value == 0.0) {
    out += '0';
    return;
  }
  char text[48];
  // Whole and half numbers below 1e9 (most positions in a file) have at most ten
  // digits, so "%.10g" shows them exactly: written as integers.
  const double twice = value * 2.0;
  if (std::fabs(value) < 1e9 && std::trunc(twice) == twice) {
    char* end = text;
    if (value < 0) *end++ = '-';
    const double magnitude = std::fabs(value);
    const long long whole = static_cast<long long>(magnitude);
    end = std::to_chars(end, text + sizeof text, whole).ptr;
    if (magnitude != static_cast<double>(whole)) {
      *end++ = '.';
      *end++ = '5';
    }
    out.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  // The same text as printf's "%.10g" and "%.10e", without its locale and format parsing.
  const std::chars_format format = std::fabs(value) < 1e15 ? std::chars_format::general : std::chars_format::scientific;
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, format, 10);
  out.append(text, static_cast<std::size_t>(written.ptr - text));
}

}  // namespace ebomhost
