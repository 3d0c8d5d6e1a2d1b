/*
 * Turns strings and numbers into JSON text in a memory buffer and passes it to the stream in
 * blocks. Strings come in as UTF-16 and go out as UTF-8; std::string input is converted to UTF-16
 * first so that both share one escaping path. Punctuation and nesting are left to the caller. The
 * stream must outlive this object, whose destructor writes the rest.
 */
#include "host/JsonStream.h"

#include <charconv>
#include <cmath>

#include "host/TreeText.h"
#include "platform/base/TORVString.h"

namespace ebomhost {
namespace {
constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, char16_t unit) {
  switch (unit) {
    case u'"':
      out.append("\\\"", 2);
      return;
    case u'\\':
      out.append("\\\\", 2);
      return;
    case u'\b':
      out.append("\\b", 2);
      return;
    case u'\f':
      out.append("\\f", 2);
      return;
    case u'\n':
      out.append("\\n", 2);
      return;
    case u'\r':
      out.append("\\r", 2);
      return;
    case u'\t':
      out.append("\\t", 2);
      return;
    default:
      break;
  }
  const char escaped[6] = {'\\', 'u', '0', '0', kHex[unit >> 4], kHex[unit & 0xF]};
  out.append(escaped, 6);
}

// Encodes one code point as one to four UTF-8 bytes. U+20AC takes the three-byte branch: 0xE0 | 2,
// 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void AppendCodePoint(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

// The spare 4096 bytes let short appends run past kBlock without growing the buffer. Number,
// Integer and Key do not test the size; the next Raw or String call does.
JsonStream::JsonStream(std::ostream& out) : m_out(out) { m_buffer.reserve(kBlock + 4096); }

JsonStream::~JsonStream() { Flush(); }

void JsonStream::Flush() {
  if (m_buffer.empty()) return;
  m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
  m_buffer.clear();
}

JsonStream& JsonStream::String(const TORVString& text) {
  const char16_t* units = text.data();
  const int length = text.length();
  m_buffer += '"';
  for (int i = 0; i < length; ++i) {
    const char16_t unit = units[i];
    if (unit < 0x20 || unit == u'"' || unit == u'\\') {
      AppendEscaped(m_buffer, unit);
    } else if (unit < 0x80) {
      m_buffer += static_cast<char>(unit);
    } else if (IsHigh(unit) && i + 1 < length && IsLow(units[i + 1])) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of i passes over the low half, which would otherwise be written again as
      // U+FFFD.
      AppendCodePoint(m_buffer, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (IsHigh(unit) || IsLow(unit)) {
      AppendCodePoint(m_buffer, 0xFFFD);
    } else {
      AppendCodePoint(m_buffer, unit);
    }
  }
  m_buffer += '"';
  if (m_buffer.size() >= kBlock) Flush();
  return *this;
}

JsonStream& JsonStream::String(const std::string& text) { return String(FromUtf8(text)); }

JsonStream& JsonStream::Number(double value) {
  if (!std::isfinite(value)) return Raw("null");
  char text[32];
  // Whole and half numbers below 10,000 (most of a transform) are shortest in plain
  // notation, so they are written from their integer part.
  const double twice = value * 2.0;
  // Doubling leaves a whole number just for wholes and halves: 2.5 becomes 5 and is taken, 2.25
  // becomes 4.5 and goes to the general case. The limit also keeps the value within an int.
  if (std::fabs(value) < 10000.0 && std::trunc(twice) == twice) {
    char* end = text;
    // The sign is written by hand because the integer part loses it: -0.5 has the integer part 0,
    // and -0.0 must come out as "-0.0".
    if (std::signbit(value)) *end++ = '-';
    const double magnitude = std::fabs(value);
    const int whole = static_cast<int>(magnitude);
    end = std::to_chars(end, text + sizeof text, whole).ptr;
    *end++ = '.';
    *end++ = magnitude != static_cast<double>(whole) ? '5' : '0';
    m_buffer.append(text, static_cast<std::size_t>(end - text));
    return *this;
  }
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  std::size_t length = static_cast<std::size_t>(written.ptr - text);
  // A whole number keeps a fraction, so that a reader sees a real number, not an integer.
  bool plain = true;
  // For example, 123456 comes out as "123456" and gets ".0", while "1e+20" already reads as a real
  // number.
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] == '.' || text[i] == 'e') plain = false;
  m_buffer.append(text, length);
  if (plain) m_buffer.append(".0", 2);
  return *this;
}

JsonStream& JsonStream::Integer(std::int64_t value) {
  // The longest 64-bit value has 20 characters with its sign, so the conversion cannot run out of
  // room.
  char text[24];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  m_buffer.append(text, static_cast<std::size_t>(written.ptr - text));
  return *this;
}

}  // namespace ebomhost
