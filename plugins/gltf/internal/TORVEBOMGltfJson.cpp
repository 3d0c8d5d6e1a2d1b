/*
 * Writes single JSON values at the end of the caller's string; commas and nesting are up to the
 * caller. The two string writers share one escape routine and differ in their input: UTF-16 units
 * are decoded and written as UTF-8, bytes are copied. Numbers go through to_chars, which ignores
 * the locale, so the decimal separator is a point everywhere.
 */
#include "plugins/gltf/internal/TORVEBOMGltfJson.h"

#include "plugins/assembly/TORVEBOMAssemblyText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, std::uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// True when the unit was written as an escape or a short form.
bool AppendSpecial(std::string& out, std::uint32_t unit) {
  switch (unit) {
    case '"':
      out += "\\\"";
      return true;
    case '\\':
      out += "\\\\";
      return true;
    case '\n':
      out += "\\n";
      return true;
    case '\r':
      out += "\\r";
      return true;
    case '\t':
      out += "\\t";
      return true;
    default:
      break;
  }
  // The two line separators can only come from the UTF-16 writer, as the byte writer passes values
  // up to 0xFF.
  if (unit < 0x20 || unit == 0x7F || unit == 0x2028 || unit == 0x2029) {
    AppendEscape(out, unit);
    return true;
  }
  return false;
}
}  // namespace

void TORVEBOMGltfJson::AppendString(std::string& out, const TORVString& text, long& replaced) {
  const char16_t* units = text.data();
  const int length = text.length();
  out += '"';
  for (int i = 0; i < length; ++i) {
    std::uint32_t unit = units[i];
    if (AppendSpecial(out, unit)) continue;
    // A high and a low surrogate make one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The length test keeps a high one at the end from reading past the text.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      const std::uint32_t low = units[i + 1];
      TORVEBOMAssemblyAppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      // Skips the low half, which would otherwise be taken for an unpaired one on the next turn.
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      TORVEBOMAssemblyAppendCodePoint(out, 0xFFFD);
      ++replaced;
    } else {
      TORVEBOMAssemblyAppendCodePoint(out, unit);
    }
  }
  out += '"';
}

void TORVEBOMGltfJson::AppendAscii(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text)
    if (!AppendSpecial(out, static_cast<unsigned char>(c))) out += c;
  out += '"';
}

void TORVEBOMGltfJson::AppendNumber(std::string& out, double value) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  if (value == 0.0) value = 0.0;  // no "-0"
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room
  // and its error code is not looked at.
  char buffer[32];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void TORVEBOMGltfJson::AppendInteger(std::string& out, long long value) {
  char buffer[24];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Walks the text once: minus, integer part, fraction, exponent. "-0.5e+3" passes; "+1", ".5" and
// "1." do not.
bool TORVEBOMGltfJson::IsJsonNumber(std::string_view text) noexcept {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto digits = [&]() {
    const std::size_t start = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < n && text[i] == '-') ++i;
  // A leading zero has to stand alone: "007" stops after the first digit and fails the end test.
  if (i < n && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < n && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}
