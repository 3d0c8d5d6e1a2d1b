#include "host/output/JsonStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/output/TreeText.h"
#include "platform/base/TORVString.h"

namespace ebomhost {
namespace {
constexpr char kHex[] = "0123456789abcdef";

// The \u escape of a unit; answers the end.
char* Unicode(char* out, char16_t unit) {
  const char escaped[6] = {'\\', 'u', kHex[unit >> 12], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                           kHex[unit & 0xF]};
  for (char c : escaped) *out++ = c;
  return out;
}

// The escape of a unit that JSON does not take as it is; answers the end.
char* Escaped(char* out, char16_t unit) {
  const char* shortForm = nullptr;
  switch (unit) {
    case u'"':
      shortForm = "\\\"";
      break;
    case u'\\':
      shortForm = "\\\\";
      break;
    case u'\b':
      shortForm = "\\b";
      break;
    case u'\f':
      shortForm = "\\f";
      break;
    case u'\n':
      shortForm = "\\n";
      break;
    case u'\r':
      shortForm = "\\r";
      break;
    case u'\t':
      shortForm = "\\t";
      break;
    default:
      break;
  }
  if (shortForm != nullptr) {
    *out++ = shortForm[0];
    *out++ = shortForm[1];
    return out;
  }
  return Unicode(out, unit);
}

// The UTF-8 bytes of a code point; answers the end.
char* CodePoint(char* out, char32_t point) {
  if (point < 0x80) {
    *out++ = static_cast<char>(point);
  } else if (point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (point >> 6));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (point >> 12));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (point >> 18));
    *out++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

JsonStream::JsonStream(std::ostream& out, Text text) : m_buffer(out), m_text(text) {}

JsonStream::~JsonStream() { Flush(); }

// The length of the well-formed UTF-8 sequence at `at` (2 to 4), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

void JsonStream::AppendQuoted(std::string& out, std::string_view text, Text mode) {
  const bool script = mode == Text::kScript;
  out += '"';
  char escape[6];
  std::size_t plain = 0;  // start of the run of bytes that need no escape
  auto flush = [&](std::size_t to) { out.append(text.data() + plain, to - plain); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && !(script && (c == '<' || c == '>' || c == '&'))) {
      ++i;
      continue;
    }
    if (c < 0x80) {
      flush(i);
      char* end = script && c != '"' && c != '\\' && c != '\n' ? Unicode(escape, c) : Escaped(escape, c);
      out.append(escape, static_cast<std::size_t>(end - escape));
      plain = ++i;
      continue;
    }
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
      flush(i);
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no well-formed sequence
      plain = ++i;
      continue;
    }
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    const bool separator = c == 0xE2 && next == 0x80 && (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                                                          static_cast<unsigned char>(text[i + 2]) == 0xA9);
    const bool nextLine = !script && c == 0xC2 && next == 0x85;
    if (separator || nextLine) {
      flush(i);
      const char16_t unit = nextLine ? 0x85 : static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029;
      char* end = Unicode(escape, unit);
      out.append(escape, static_cast<std::size_t>(end - escape));
      i += length;
      plain = i;
      continue;
    }
    i += length;
  }
  flush(text.size());
  out += '"';
}

std::string JsonStream::Quoted(std::string_view text, Text mode) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text, mode);
  return out;
}

JsonStream& JsonStream::String(const TORVString& text) {
  // Room for six bytes a unit (\u00XX), taken a slice at a time so that a huge text
  // needs no buffer six times its size.
  constexpr std::size_t kSlice = 4096;
  const char16_t* units = text.data();
  const std::size_t length = static_cast<std::size_t>(text.length());
  const bool script = m_text == Text::kScript;
  Put("\"", 1);
  for (std::size_t i = 0; i < length;) {
    const std::size_t end = std::min(length, i + kSlice);
    char* const first = m_buffer.Room(6 * (end - i));
    char* out = first;
    for (; i < end; ++i) {
      const char16_t unit = units[i];
      if (script) {
        if (unit < 0x20 || unit == u'"' || unit == u'\\' || unit == u'<' || unit == u'>' || unit == u'&' ||
            unit == 0x2028 || unit == 0x2029) {
          out = unit == u'"' || unit == u'\\' || unit == u'\n' ? Escaped(out, unit) : Unicode(out, unit);
          continue;
        }
      } else if (unit < 0x20 || unit == u'"' || unit == u'\\' || unit == 0x85 || unit == 0x2028 || unit == 0x2029) {
        // The next line, line and paragraph separators are valid in a JSON string, but
        // a reader that splits JSON Lines on them would cut a record apart.
        out = Escaped(out, unit);
        continue;
      }
      if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
      } else if (IsHigh(unit) && i + 1 < length && IsLow(units[i + 1])) {
        // Four bytes for two units, the second perhaps past the slice: within its room.
        out = CodePoint(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
        ++i;
      } else if (IsHigh(unit) || IsLow(unit)) {
        out = CodePoint(out, 0xFFFD);
      } else {
        out = CodePoint(out, unit);
      }
    }
    m_buffer.Advance(static_cast<std::size_t>(out - first));
  }
  Put("\"", 1);
  m_buffer.Spill();
  return *this;
}

JsonStream& JsonStream::String(const std::string& text) { return String(std::string_view(text)); }

JsonStream& JsonStream::String(std::string_view text) {
  m_scratch.clear();
  AppendQuoted(m_scratch, text, m_text);
  Put(m_scratch.data(), m_scratch.size());
  m_buffer.Spill();
  return *this;
}

JsonStream& JsonStream::Number(double value) {
  if (!std::isfinite(value)) return Raw("null");
  char text[32];
  // Whole and half numbers below 10,000 (most of a transform) are shortest in plain
  // notation, so they are written from their integer part.
  const double twice = value * 2.0;
  if (std::fabs(value) < 10000.0 && std::trunc(twice) == twice) {
    char* end = text;
    if (std::signbit(value)) *end++ = '-';
    const double magnitude = std::fabs(value);
    const int whole = static_cast<int>(magnitude);
    end = std::to_chars(end, text + sizeof text, whole).ptr;
    *end++ = '.';
    *end++ = magnitude != static_cast<double>(whole) ? '5' : '0';
    Put(text, static_cast<std::size_t>(end - text));
    return *this;
  }
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  std::size_t length = static_cast<std::size_t>(written.ptr - text);
  // A whole number keeps a fraction, so that a reader sees a real number, not an integer.
  bool plain = true;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] == '.' || text[i] == 'e') plain = false;
  Put(text, length);
  if (plain) Put(".0", 2);
  return *this;
}

JsonStream& JsonStream::Integer(std::int64_t value) {
  char text[24];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  Put(text, static_cast<std::size_t>(written.ptr - text));
  return *this;
}

}  // namespace ebomhost
