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
    Put(text, length);
    if (m_size >= kBlock) Flush();
    return *this;
  }
  JsonStream& Raw(const char* text) { return Raw(text, std::char_traits<char>::length(text)); }
  // `"name":`
  JsonStream& Key(const char* name) {
    const std::size_t length = std::char_traits<char>::length(name);
    char* at = Room(length + 3);
    *at++ = '"';
    std::char_traits<char>::copy(at, name, length);
    at[length] = '"';
    at[length + 1] = ':';
    m_size += length + 3;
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
  // The place for `bytes` more at the end of the buffer, flushed or grown for them;
  // the caller counts what it wrote into m_size. Small pieces are copied inline here
  // rather than through a string's append.
  char* Room(std::size_t bytes) {
    if (m_size + bytes > m_buffer.size()) MakeRoom(bytes);
    return &m_buffer[m_size];
  }
  void MakeRoom(std::size_t bytes);
  void Put(const char* text, std::size_t length) {
    std::char_traits<char>::copy(Room(length), text, length);
    m_size += length;
  }

  std::ostream& m_out;
  std::string m_buffer;  // its whole length is the write area; m_size of it is used
  std::size_t m_size = 0;
};

}  // namespace ebomhost
