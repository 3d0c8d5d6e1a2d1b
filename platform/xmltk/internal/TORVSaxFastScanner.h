#pragma once
// The SAX driver's fast road: a scanner of its own for the common file (UTF-8 without a
// DOCTYPE: elements, attributes, text, comments, the five predefined entities and
// character references). It reads a file in one of two modes: checking only, which
// hands nothing over and answers whether the whole file is of that form and
// well-formed, and handing over, which gives the events of the same handler calls,
// with the same texts and lines, as expat's road makes for such a file.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/xmltk/internal/TORVSaxFastEvents.h"

namespace torvsax {

class FastScanner {
 public:
  enum class Result {
    Done,       // the whole file was read (and every event handed over)
    NotMine,    // something this road leaves to expat, or the events gave the file up;
                // checking, nothing was handed over
    ReadError,  // the file could not be read (errno in ReadErrno)
    Stopped     // the events asked to stop (their StopReason says why)
  };

  // The file is read from where it stands, in blocks of `blockSize`.
  FastScanner(std::FILE* file, std::size_t blockSize);
  FastScanner(const FastScanner&) = delete;
  FastScanner& operator=(const FastScanner&) = delete;

  // Checks (events null) or hands what it reads to `events`. A file that was not checked
  // first may turn out NotMine after events were handed over.
  Result Run(FastEvents* events);
  int ReadErrno() const noexcept { return m_readErrno; }

 private:
  // What the common file never holds is left to expat, which bounds its memory and time
  // for such files: an item (a tag, a comment, a text run) of more bytes than this, a
  // tag with more attributes than this.
  static constexpr std::size_t kLongestItem = 16u << 20;
  static constexpr std::size_t kMostAttributes = 256;

  enum class Step { Ok, More, Bail };
  struct Span {
    std::size_t begin;  // offset from the item's start
    std::size_t size;
  };
  struct Attribute {
    Span name;
    Span value;
    bool plain;  // the value's bytes are its text: no reference, tab or line end
  };

  bool Refill(std::size_t wanted);
  Step Item();
  Step Text(const char* p, const char* end);
  static const char* SafeCut(const char* p, const char* end);
  Step StartTag(const char* p, const char* end);
  Step EndTag(const char* p, const char* end);
  Step CommentItem(const char* p, const char* end);
  Step Declaration(const char* p, const char* end);
  Step Value(const char*& p, const char* end, char quote, bool& plain, int& lines);
  Step Reference(const char*& p, const char* end, std::string* out);
  void NormaliseValue(const char* p, std::size_t size);
  void NormaliseText(const char* p, std::size_t size);
  void Handed(FastEvents::Go go);

  std::FILE* m_file;
  std::size_t m_blockSize;
  FastEvents* m_events = nullptr;
  std::vector<char> m_buffer;
  std::size_t m_pos = 0;   // the next item's first byte
  std::size_t m_end = 0;   // bytes read so far lie before this
  std::size_t m_base = 0;  // the file offset of the buffer's first byte
  bool m_eof = false;
  bool m_atStart = true;  // nothing but a byte-order mark read yet
  long long m_lines = 1;  // the line at m_pos
  bool m_rootSeen = false;
  std::string m_open;  // the names of the open elements, one after the other
  std::vector<std::size_t> m_openSizes;
  std::vector<Attribute> m_attributeSpans;
  bool m_hasTextRun = false;  // a text run goes on from the last piece read
  std::size_t m_textRunBytes = 0;
  bool m_stopped = false;
  bool m_gaveUp = false;
  int m_readErrno = 0;

  // Handing over only.
  std::string m_scratch;
  std::vector<std::size_t> m_valueEnds;  // where each normalised value ends in m_scratch
  std::vector<FastAttribute> m_attributeList;
};

}  // namespace torvsax
