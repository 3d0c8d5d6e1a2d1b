#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

class TORVString;

namespace ebomhost {

// JSON written straight into one buffer that goes to the stream in large blocks: no
// document object per value. The caller writes the punctuation it needs (Raw) and the
// values through the typed operations. Strings are escaped as JSON requires (quote,
// backslash, control characters; a lone surrogate becomes U+FFFD); numbers are the
// shortest text that reads back to the same double, non-finite ones null. The buffer
// is flushed when it fills and by Flush or the destructor.
class JsonStream {
 public:
  explicit JsonStream(std::ostream& out);
  ~JsonStream();
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;

  JsonStream& Raw(const char* text, std::size_t length) {
    m_buffer.append(text, length);
    if (m_buffer.size() >= kBlock) Flush();
    return *this;
  }
  JsonStream& Raw(const char* text) { return Raw(text, std::char_traits<char>::length(text)); }
  // `"name":`
  JsonStream& Key(const char* name) {
    m_buffer += '"';
    m_buffer.append(name);
    m_buffer.append("\":", 2);
    return *this;
  }
  JsonStream& String(const TORVString& text);
  // UTF-8 text; ill-formed sequences become U+FFFD.
  JsonStream& String(const std::string& text);
  JsonStream& Number(double value);
  JsonStream& Integer(std::int64_t value);
  // The index, or null for a negative one.
  JsonStream& Index(std::int64_t index) { return index >= 0 ? Integer(index) : Raw("null"); }
  JsonStream& Bool(bool value) { return value ? Raw("true") : Raw("false"); }
  void Flush();

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::ostream& m_out;
  std::string m_buffer;
};

}  // namespace ebomhost
