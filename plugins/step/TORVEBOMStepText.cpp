/*
 * Converts text to and from the string form of a STEP file. Writing pulls code points one at a
 * time, passes printable ASCII through and gathers the rest in a run, so that neighbours share one
 * directive. Reading walks the bytes once and tries the directives in turn; a backslash that
 * starts none of them is copied and the walk goes on behind it.
 */
#include "plugins/step/TORVEBOMStepText.h"

#include "plugins/assembly/TORVEBOMAssemblyText.h"

namespace {
const char kHex[] = "0123456789ABCDEF";

// Writes the highest digit first and keeps leading zeros: 0xE4 in four digits gives 00E4.
void AppendHex(std::string& out, unsigned long value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of `digits` hex digits at p, -1 when they are not all there.
long ReadHex(const char* p, const char* end, int digits) {
  if (end - p < digits) return -1;
  long value = 0;
  for (int i = 0; i < digits; ++i) {
    int v = HexValue(p[i]);
    if (v < 0) return -1;
    value = value * 16 + v;
  }
  return value;
}

bool Printable(char32_t c) { return c >= 0x20 && c < 0x7F; }

// Writes a run of code points that need the hex form.
void AppendEncodedRun(std::string& out, const char32_t* codes, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    const bool wide = codes[i] > 0xFFFF;
    out += wide ? "\\X4\\" : "\\X2\\";
    while (i < count && (codes[i] > 0xFFFF) == wide) {
      AppendHex(out, codes[i], wide ? 8 : 4);
      ++i;
    }
    out += "\\X0\\";
  }
}

template <class Next>
void AppendCodes(std::string& out, Next next) {
  out += '\'';
  char32_t run[64];
  std::size_t runLength = 0;
  char32_t c;
  while (next(c)) {
    if (Printable(c)) {
      // The pending run has to go out first, or the characters would change their order.
      if (runLength > 0) AppendEncodedRun(out, run, runLength), runLength = 0;
      if (c == '\'') out += "''";
      else if (c == '\\') out += "\\\\";
      else out += static_cast<char>(c);
      continue;
    }
    // A full run is written and a new one begun, so 65 such characters of one width give two
    // directives.
    if (runLength == sizeof(run) / sizeof(run[0])) AppendEncodedRun(out, run, runLength), runLength = 0;
    run[runLength++] = c;
  }
  if (runLength > 0) AppendEncodedRun(out, run, runLength);
  out += '\'';
}
}  // namespace

void TORVEBOMStepText::AppendQuoted(std::string& out, const TORVString& text) {
  const char16_t* units = text.data();
  const std::size_t length = static_cast<std::size_t>(text.length());
  std::size_t i = 0;
  AppendCodes(out, [&](char32_t& c) {
    if (i >= length) return false;
    char32_t unit = units[i++];
    // Joins a surrogate pair: D83D DE00 gives 10000 + F400 + 200 = 1F600. A half without its
    // partner becomes the replacement character FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i < length && units[i] >= 0xDC00 && units[i] <= 0xDFFF)
      unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i++] - 0xDC00);
    else if (unit >= 0xD800 && unit <= 0xDFFF)
      unit = 0xFFFD;
    c = unit;
    return true;
  });
}

void TORVEBOMStepText::AppendQuoted(std::string& out, const std::string& utf8) {
  AppendQuoted(out, TORVString(utf8.c_str(), utf8.size(), "UTF-8"));
}

std::string TORVEBOMStepText::Decode(const char* begin, const char* end) {
  std::string out;
  out.reserve(static_cast<std::size_t>(end - begin));
  DecodeAppend(out, begin, end);
  return out;
}

void TORVEBOMStepText::DecodeAppend(std::string& out, const char* begin, const char* end) {
  const char* p = begin;
  while (p < end) {
    const char c = *p;
    if (c == '\'' && p + 1 < end && p[1] == '\'') {
      out += '\'';
      p += 2;
      continue;
    }
    if (c != '\\') {
      out += c;
      ++p;
      continue;
    }
    const std::size_t left = static_cast<std::size_t>(end - p);
    if (left >= 2 && p[1] == '\\') {
      out += '\\';
      p += 2;
      continue;
    }
    if (left >= 6 && p[1] == 'X' && p[2] == '\\') {
      long value = ReadHex(p + 3, end, 2);
      if (value >= 0) {
        TORVEBOMAssemblyAppendCodePoint(out, static_cast<char32_t>(value));
        p += 5;
        continue;
      }
    }
    if (left >= 4 && p[1] == 'X' && (p[2] == '2' || p[2] == '4') && p[3] == '\\') {
      const int digits = p[2] == '2' ? 4 : 8;
      const char* q = p + 4;
      std::string decoded;
      unsigned long high = 0;
      long value;
      while ((value = ReadHex(q, end, digits)) >= 0) {
        unsigned long code = static_cast<unsigned long>(value);
        q += digits;
        // A high surrogate is only remembered; the low one that follows completes the code point.
        if (digits == 4 && code >= 0xD800 && code <= 0xDBFF) {
          high = code;
          continue;
        }
        if (digits == 4 && code >= 0xDC00 && code <= 0xDFFF && high != 0) code = 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00);
        high = 0;
        TORVEBOMAssemblyAppendCodePoint(decoded, code);
      }
      if (end - q >= 4 && q[0] == '\\' && q[1] == 'X' && q[2] == '0' && q[3] == '\\') {
        out += decoded;
        p = q + 4;
        continue;
      }
    }
    if (left >= 4 && p[1] == 'S' && p[2] == '\\') {
      // \S\d gives 100 + 128 = 228, the code point of a small a with diaeresis.
      TORVEBOMAssemblyAppendCodePoint(out, static_cast<unsigned char>(p[3]) + 128u);
      p += 4;
      continue;
    }
    if (left >= 4 && p[1] == 'P' && p[3] == '\\') {
      p += 4;
      continue;
    }
    if (left >= 3 && p[1] == 'N' && p[2] == '\\') {
      p += 3;
      continue;
    }
    out += c;
    ++p;
  }
}
