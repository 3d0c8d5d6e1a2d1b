#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/output/BlockBuffer.h"

class TORVString;

namespace ebomhost {

// The host's one JSON writer: JSON written straight into the block buffer, no document
// object per value. The caller writes the punctuation it needs (Raw) and the values
// through the typed operations. Strings are escaped as JSON requires (quote,
// backslash, control characters; a lone surrogate or ill-formed UTF-8 becomes U+FFFD),
// and U+0085, U+2028 and U+2029 too, so that no reader of JSON Lines cuts a record.
// For text inside an HTML <script> block (kScript), '<', '>' and '&' are written as
// \u escapes as well, so that no text from a file can close the block or open a
// comment, and control characters but \n are written as \u escapes. Numbers are the
// shortest text that reads back to the same double, non-finite ones null. The buffer
// is flushed when it fills and by Flush or the destructor.
class JsonStream {
 public:
  enum class Text { kJson, kScript };

  explicit JsonStream(std::ostream& out, Text text = Text::kJson);
  ~JsonStream();
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;

  JsonStream& Raw(const char* text, std::size_t length) {
    m_buffer.Put(text, length);
    m_buffer.Spill();
    return *this;
  }
  JsonStream& Raw(const std::string& text) { return Raw(text.data(), text.size()); }
  JsonStream& Raw(const char* text) { return Raw(text, std::char_traits<char>::length(text)); }
  // `"name":`
  JsonStream& Key(const char* name) {
    const std::size_t length = std::char_traits<char>::length(name);
    char* at = m_buffer.Room(length + 3);
    *at++ = '"';
    std::char_traits<char>::copy(at, name, length);
    at[length] = '"';
    at[length + 1] = ':';
    m_buffer.Advance(length + 3);
    return *this;
  }
  JsonStream& String(const TORVString& text);
  // UTF-8 text; ill-formed sequences become U+FFFD.
  JsonStream& String(const std::string& text);
  JsonStream& String(std::string_view text);
  JsonStream& String(const char* text) { return String(std::string_view(text)); }
  JsonStream& Number(double value);
  JsonStream& Integer(std::int64_t value);
  // The index, or null for a negative one.
  JsonStream& Index(std::int64_t index) { return index >= 0 ? Integer(index) : Raw("null"); }
  JsonStream& Bool(bool value) { return value ? Raw("true") : Raw("false"); }
  void Flush() { m_buffer.Flush(); }

  // UTF-8 text as a JSON string literal with the escapes of `text`, appended to `out`,
  // for the outputs that build a line of JSON at a time.
  static void AppendQuoted(std::string& out, std::string_view text, Text mode = Text::kJson);
  static std::string Quoted(std::string_view text, Text mode = Text::kJson);

 private:
  void Put(const char* text, std::size_t length) { m_buffer.Put(text, length); }

  BlockBuffer m_buffer;
  Text m_text;
  std::string m_scratch;
};

}  // namespace ebomhost
