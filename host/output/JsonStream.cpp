#include "host/output/JsonStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/output/TreeText.h"
#include "platform/base/TORVString.h"

namespace ebomhost {
namespace {
constexpr char kHex[] = "0123456789abcdef";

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
  const char escaped[6] = {'\\', 'u', kHex[unit >> 12], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                           kHex[unit & 0xF]};
  for (char c : escaped) *out++ = c;
  return out;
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

JsonStream::JsonStream(std::ostream& out) : m_out(out) { m_buffer.resize(kBlock + 4096); }

JsonStream::~JsonStream() { Flush(); }

void JsonStream::Flush() {
  if (m_size == 0) return;
  m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_size));
  m_size = 0;
}

void JsonStream::MakeRoom(std::size_t bytes) {
  Flush();
  if (bytes > m_buffer.size()) m_buffer.resize(bytes);
}

JsonStream& JsonStream::String(const TORVString& text) {
  // Room for six bytes a unit (\u00XX), taken a slice at a time so that a huge text
  // needs no buffer six times its size.
  constexpr std::size_t kSlice = 4096;
  const char16_t* units = text.data();
  const std::size_t length = static_cast<std::size_t>(text.length());
  Put("\"", 1);
  for (std::size_t i = 0; i < length;) {
    const std::size_t end = std::min(length, i + kSlice);
    char* const first = Room(6 * (end - i));
    char* out = first;
    for (; i < end; ++i) {
      const char16_t unit = units[i];
      if (unit < 0x20 || unit == u'"' || unit == u'\\' || unit == 0x85 || unit == 0x2028 || unit == 0x2029) {
        // The next line, line and paragraph separators are valid in a JSON string, but
        // a reader that splits JSON Lines on them would cut a record apart.
        out = Escaped(out, unit);
      } else if (unit < 0x80) {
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
    m_size += static_cast<std::size_t>(out - first);
  }
  Put("\"", 1);
  if (m_size >= kBlock) Flush();
  return *this;
}

JsonStream& JsonStream::String(const std::string& text) { return String(FromUtf8(text)); }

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
