#pragma once
#include <cstddef>
#include <ostream>
#include <string>

namespace ebomhost {

// The one buffer every output of the host writes through: text gathers in one area
// that goes to the stream in blocks of 64 KiB, so that a million lines cost a few
// hundred writes. Pieces are copied in place (Room and Advance) rather than through a
// string's append. Flushed when a block is full (Spill), by Flush and by the destructor.
class BlockBuffer {
 public:
  static constexpr std::size_t kBlock = 64 * 1024;

  // The area grows with what is written, up to a block and a little more, so that a
  // buffer for a few bytes costs a few bytes.
  explicit BlockBuffer(std::ostream& out) : m_out(out) {}
  ~BlockBuffer() { Flush(); }
  BlockBuffer(const BlockBuffer&) = delete;
  BlockBuffer& operator=(const BlockBuffer&) = delete;

  // The place for `bytes` more, flushed or grown for them; the caller says with
  // Advance how many it wrote.
  char* Room(std::size_t bytes) {
    if (m_size + bytes > m_area.size()) MakeRoom(bytes);
    return &m_area[m_size];
  }
  void Advance(std::size_t bytes) { m_size += bytes; }
  void Put(const char* text, std::size_t length) {
    std::char_traits<char>::copy(Room(length), text, length);
    m_size += length;
  }
  void Put(char c) { *Room(1) = c; ++m_size; }
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  // Sends the text on once it holds a block or more.
  void Spill() {
    if (m_size >= kBlock) Flush();
  }
  void Flush();
  std::ostream& Stream() { return m_out; }

 private:
  void MakeRoom(std::size_t bytes);

  std::ostream& m_out;
  std::string m_area;  // its whole length is the write area; m_size of it is used
  std::size_t m_size = 0;
};

}  // namespace ebomhost
