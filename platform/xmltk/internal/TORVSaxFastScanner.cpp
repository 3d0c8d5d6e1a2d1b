/*
 * Reads a file in blocks into one buffer, cuts it into items (text, start tag, end tag, comment,
 * XML declaration), checks them and makes the receiver's calls, or only checks when there is no
 * receiver. Run drives it: Item picks the reader by the first bytes, and the reader takes the
 * whole item, bails, or asks for more. After More, Refill moves the unfinished item to the front
 * of the buffer and it is scanned again from its start. So a reader moves m_pos, m_lines and the
 * open elements only once its item is complete.
 */
#include "platform/xmltk/internal/TORVSaxFastScanner.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvsax {
namespace {

// What each byte is to the scanner.
enum : std::uint8_t {
  kOther = 0,      // a control character that XML forbids
  kPlain = 1,      // printable ASCII that needs nothing
  kNameStart = 2,  // a letter, '_' or ':' (also kPlain)
  kName = 4,       // a digit, '.' or '-' (also kPlain); name starts count as name bytes too
  kSpace = 8,      // space, tab, line feed, carriage return
  kHigh = 16       // a byte of a UTF-8 sequence
};

// Bytes not set here stay kOther. A name start gets kName too, so that ScanName tests one bit: 'a'
// is 1 | 2 | 4 = 7, '5' is 1 | 4 = 5. '<' and '&' are plain; the item readers look for them by
// value.
constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0x20; c < 0x80; ++c) classes[c] = kPlain;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kNameStart | kName;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kNameStart | kName;
  classes['_'] |= kNameStart | kName;
  classes[':'] |= kNameStart | kName;
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kName;
  classes['.'] |= kName;
  classes['-'] |= kName;
  // Assigned rather than added, because the loop above made the space kPlain and IsSpace compares
  // for equality.
  classes[' '] = kSpace;
  classes['\t'] = kSpace;
  classes['\n'] = kSpace;
  classes['\r'] = kSpace;
  for (int c = 0x80; c < 0x100; ++c) classes[c] = kHigh;
  return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

inline std::uint8_t ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }
inline bool IsNameStart(char c) { return (ClassOf(c) & kNameStart) != 0; }
inline bool IsSpace(char c) { return ClassOf(c) == kSpace; }

// Bytes that need a look in text and in attribute values; the rest is copied as it is.
constexpr std::array<bool, 256> MakeSpecial(bool inValue) {
  std::array<bool, 256> special{};
  for (int c = 0; c < 256; ++c) special[c] = c < 0x20 || c >= 0x80;
  special['&'] = true;
  special['<'] = true;
  if (!inValue) special[']'] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecialInText = MakeSpecial(false);
constexpr std::array<bool, 256> kSpecialInValue = MakeSpecial(true);

// The first byte from `p` on that is below 0x20 or above 0x7F, or `extra` (the
// bytes before `end` only), sixteen at a time where it can; `end` when there is none.
// `special` is the byte table that says the same one at a time.
const char* FindSpecial(const char* p, const char* end, char extra, const std::array<bool, 256>& special) {
#if defined(__SSE2__)
  // `extra` and `special` belong together: ']' with the text table, '<' with the value table. The
  // text table marks '<' as well, which this loop does not look for, but Text stops ahead of the
  // first '<'.
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i other = _mm_set1_epi8(extra);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed: bytes above 0x7F are negative, so below 0x20 too.
    const __m128i found = _mm_or_si128(_mm_cmplt_epi8(bytes, space),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, ampersand), _mm_cmpeq_epi8(bytes, other)));
    // Bit k stands for byte k, so the count of trailing zeros is the distance to the first find: a
    // mask of 0b1000 gives p + 3.
    const int mask = _mm_movemask_epi8(found);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#else
  (void)extra;
#endif
  while (p < end && !special[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

const char* ScanName(const char* p, const char* end) {
  while (p < end && (ClassOf(*p) & kName) != 0) ++p;
  return p;
}

// The length of the UTF-8 sequence at `p` when it is well-formed and a character XML
// allows (U+FFFE and U+FFFF are not), 0 when it is not, -1 when `end` cuts it.
int Utf8Length(const char* p, const char* end) {
  // Needs at least one byte at `p`. The length is tested before the tail bytes, so E2 82 at the
  // end gives -1, and with AC behind it 3 (U+20AC).
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  const std::ptrdiff_t left = end - p;
  const unsigned char lead = s[0];
  auto tail = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  // Tail bytes, and C0 and C1, which could only begin overlong forms. ASCII gives 0 too, so
  // callers come here with bytes from 0x80 up only.
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) {
    if (left < 2) return -1;
    return tail(s[1]) ? 2 : 0;
  }
  if (lead < 0xF0) {
    if (left < 3) return -1;
    if (!tail(s[1]) || !tail(s[2])) return 0;
    if (lead == 0xE0 && s[1] < 0xA0) return 0;  // overlong
    if (lead == 0xED && s[1] > 0x9F) return 0;  // a surrogate
    if (lead == 0xEF && s[1] == 0xBF && s[2] > 0xBD) return 0;
    return 3;
  }
  if (lead < 0xF5) {
    if (left < 4) return -1;
    if (!tail(s[1]) || !tail(s[2]) || !tail(s[3])) return 0;
    if (lead == 0xF0 && s[1] < 0x90) return 0;  // overlong
    if (lead == 0xF4 && s[1] > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// Used for character references, which could otherwise bring in what the file's own bytes may not
// hold, such as &#0; or half a surrogate pair.
bool IsXmlChar(std::uint32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  if (c < 0xD800) return true;
  if (c < 0xE000) return false;
  if (c < 0xFFFE) return true;
  return c >= 0x10000 && c <= 0x10FFFF;
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  // 0x20AC takes the third branch: E0 | 02, 80 | 02 and 80 | 2C give E2 82 AC.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int ClampLine(long long line) { return line > INT_MAX ? INT_MAX : static_cast<int>(line); }

// Skips white space from `p`, counting lines (a CR LF pair is one line end). False when
// the bytes run out before something else, or on a CR that may be followed by an LF
// still unread.
bool SkipSpace(const char*& p, const char* end, int& lines, bool& any) {
  while (p < end && IsSpace(*p)) {
    any = true;
    if (*p == '\n') {
      ++lines;
    } else if (*p == '\r') {
      ++lines;
      if (p + 1 == end) return false;
      if (p[1] == '\n') ++p;
    }
    ++p;
  }
  return p < end;
}

bool StartsWith(const char* p, const char* end, const char* text) {
  const std::size_t size = std::strlen(text);
  return static_cast<std::size_t>(end - p) >= size && std::memcmp(p, text, size) == 0;
}

bool SameLetters(const char* p, std::size_t size, const char* text) {
  if (std::strlen(text) != size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    char c = p[i];
    // Only the file's side is raised, so `text` must be in capitals: "utf-8" matches "UTF-8".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != text[i]) return false;
  }
  return true;
}

}  // namespace

// A size of 0 becomes 1: a read of nothing would never reach the end of the file, and Text divides
// by the size.
FastScanner::FastScanner(std::FILE* file, std::size_t blockSize)
    : m_file(file), m_blockSize(blockSize == 0 ? 1 : blockSize) {}

// Only notes the answer; the item that made the call ends as usual and Run looks at the flags
// before the next one.
void FastScanner::Handed(FastEvents::Go go) {
  if (go == FastEvents::Go::Stop) m_stopped = true;
  if (go == FastEvents::Go::GiveUp) m_gaveUp = true;
}

// Keeps the unread bytes, moved to the front, and reads behind them, so pointers into the buffer
// are void afterwards. m_base grows by what is dropped, which keeps m_base plus an index into the
// buffer equal to the offset in the file.
bool FastScanner::Refill(std::size_t wanted) {
  const std::size_t keep = m_end - m_pos;
  if (m_pos > 0) {
    m_base += m_pos;
    if (keep > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_pos, keep);
    m_pos = 0;
    m_end = keep;
  }
  // At least as much again as an unfinished item holds, so that a long item is
  // scanned again a bounded number of times.
  std::size_t want = m_blockSize > wanted ? m_blockSize : wanted;
  // With a block of 100 bytes and an item of 350 at the front, the buffer goes from 100 to 200 to
  // 400 bytes, and the item is scanned three times.
  if (want < keep) want = keep;
  if (m_buffer.size() < m_end + want) m_buffer.resize(m_end + want);
  errno = 0;
  const std::size_t got = std::fread(m_buffer.data() + m_end, 1, want, m_file);
  if (std::ferror(m_file)) {
    m_readErrno = errno;
    return false;
  }
  if (got < want) m_eof = true;
  m_end += got;
  return true;
}

FastScanner::Result FastScanner::Run(FastEvents* events) {
  m_events = events;
  // Before StartDocument, so that a file whose first read fails gets no call at all.
  if (!Refill(0)) return Result::ReadError;
  if (m_events != nullptr) Handed(m_events->StartDocument());
  // The byte order mark is looked for once three bytes are there, which takes several reads when
  // blocks are smaller.
  while (m_end < 3 && !m_eof)
    if (!Refill(3 - m_end)) return Result::ReadError;
  if (m_end >= 3 && std::memcmp(m_buffer.data(), "\xEF\xBB\xBF", 3) == 0) m_pos += 3;
  for (;;) {
    // Tested before the next item, so that no call follows a stop.
    if (m_stopped) return Result::Stopped;
    if (m_gaveUp) return Result::NotMine;
    if (m_pos == m_end) {
      if (m_eof) break;
      if (!Refill(0)) return Result::ReadError;
      continue;
    }
    const Step step = Item();
    if (step == Step::Ok) {
      // After the first item, white space included, an XML declaration is refused.
      m_atStart = false;
      continue;
    }
    // More at the end of the file means an item that is never finished.
    if (step == Step::Bail || m_eof) return Result::NotMine;
    // Bounds the buffer and the rescanning; a longer item is expat's.
    if (m_end - m_pos > kLongestItem) return Result::NotMine;
    if (!Refill(m_end - m_pos)) return Result::ReadError;
  }
  // A file needs a root element, and each element must be closed.
  if (!m_rootSeen || !m_openSizes.empty()) return Result::NotMine;
  if (m_events != nullptr) Handed(m_events->EndDocument(ClampLine(m_lines)));
  if (m_gaveUp) return Result::NotMine;
  return m_stopped ? Result::Stopped : Result::Done;
}

FastScanner::Step FastScanner::Item() {
  const char* p = m_buffer.data() + m_pos;
  const char* end = m_buffer.data() + m_end;
  if (*p != '<') return Text(p, end);
  if (end - p < 2) return m_eof ? Step::Bail : Step::More;
  switch (p[1]) {
    case '/': return EndTag(p, end);
    case '!': return CommentItem(p, end);
    case '?': return Declaration(p, end);
    default: return StartTag(p, end);
  }
}

// Outside the root only white space passes, and no call is made for it. Inside, the text is
// checked to its end before it is handed over, so the receiver sees nothing of a text that bails.
// It goes out straight from the buffer when it holds no CR and no reference, otherwise as a copy
// in m_scratch.
FastScanner::Step FastScanner::Text(const char* p, const char* end) {
  const auto* found = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
  if (found == nullptr && !m_eof) return Step::More;
  const char* stop = found != nullptr ? found : end;
  int lines = 0;
  const char* q = p;
  if (m_openSizes.empty()) {
    // Outside the root element only white space may stand between markup.
    for (; q < stop; ++q) {
      if (*q == '\n') {
        ++lines;
      } else if (*q == '\r') {
        ++lines;
        if (q + 1 < stop && q[1] == '\n') {
          // After the root, expat counts a CR that ends one of its blocks and the LF
          // that starts the next as two line ends.
          const std::size_t offset = m_base + static_cast<std::size_t>(q - m_buffer.data());
          // With blocks of 4096, a CR at offset 4095 and an LF at 4096 make (4095 + 1) % 4096 == 0
          // and count as two lines.
          if (m_rootSeen && (offset + 1) % m_blockSize == 0) ++lines;
          ++q;
        }
      } else if (*q != ' ' && *q != '\t') {
        return Step::Bail;
      }
    }
    m_pos += static_cast<std::size_t>(stop - p);
    m_lines += lines;
    return Step::Ok;
  }
  // A long text run is read in pieces, each ending where nothing can be cut in two.
  const bool whole = found != nullptr;
  if (!whole) {
    if (m_eof) return Step::Bail;  // the file ends inside an element
    stop = SafeCut(p, end);
    if (stop == p) return Step::More;
  }
  m_textRunBytes = m_hasTextRun ? m_textRunBytes + static_cast<std::size_t>(stop - p) : static_cast<std::size_t>(stop - p);
  m_hasTextRun = !whole;
  if (m_textRunBytes > kLongestItem) return Step::Bail;
  bool plain = true;
  while (q < stop) {
    q = FindSpecial(q, stop, ']', kSpecialInText);
    if (q == stop) break;
    const unsigned char c = static_cast<unsigned char>(*q);
    if (c == '\n') {
      ++lines;
      ++q;
    } else if (c == '\r') {
      ++lines;
      plain = false;
      q += q + 1 < stop && q[1] == '\n' ? 2 : 1;
    } else if (c == '\t') {
      ++q;
    } else if (c == '&') {
      plain = false;
      // Without a string the reference is only checked, and `q` moves past it. With `stop` as its
      // end it cannot reach into the markup.
      if (Reference(q, stop, nullptr) != Step::Ok) return Step::Bail;
    } else if (c == ']') {
      if (stop - q >= 3 && q[1] == ']' && q[2] == '>') return Step::Bail;
      ++q;
    } else if (c >= 0x80) {
      const int size = Utf8Length(q, stop);
      if (size <= 0) return Step::Bail;
      q += size;
    } else {
      return Step::Bail;
    }
  }
  // The line of the markup behind the text, not the one where it begins.
  const long long line = m_lines + lines;
  if (m_events != nullptr && stop != p) {
    if (plain) {
      Handed(m_events->Text(p, static_cast<std::size_t>(stop - p), whole, ClampLine(line)));
    } else {
      NormaliseText(p, static_cast<std::size_t>(stop - p));
      Handed(m_events->Text(m_scratch.data(), m_scratch.size(), whole, ClampLine(line)));
    }
  }
  m_pos += static_cast<std::size_t>(stop - p);
  m_lines = line;
  return Step::Ok;
}

// Where a piece of a text run that goes on past `end` may end: before a reference that
// may be unfinished, a CR whose LF may follow, brackets that may begin "]]>", and a
// UTF-8 sequence cut short.
const char* FastScanner::SafeCut(const char* p, const char* end) {
  const char* cut = end;
  for (const char* q = end - 1; q >= p && end - q <= 32; --q) {
    if (*q == ';') break;
    if (*q == '&') {
      cut = q;
      break;
    }
  }
  while (cut > p && (cut[-1] == '\r' || cut[-1] == ']')) --cut;
  const char* lead = cut;
  while (lead > p && cut - lead < 4 && (static_cast<unsigned char>(lead[-1]) & 0xC0) == 0x80) --lead;
  if (lead > p && (static_cast<unsigned char>(lead[-1]) & 0xC0) == 0xC0) --lead;
  if (lead < cut && (static_cast<unsigned char>(*lead) & 0xC0) == 0xC0 && Utf8Length(lead, cut) < 0) cut = lead;
  return cut;
}

// Finds the closing quote first, so that what follows works on a complete value. On Ok `p` stands
// behind the quote and `lines` has grown by the value's line ends; `plain` tells whether the value
// can be handed over as it stands in the buffer.
FastScanner::Step FastScanner::Value(const char*& p, const char* end, char quote, bool& plain, int& lines) {
  const auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<std::size_t>(end - p)));
  if (close == nullptr) return m_eof ? Step::Bail : Step::More;
  plain = true;
  const char* q = p;
  while (q < close) {
    q = FindSpecial(q, close, '<', kSpecialInValue);
    if (q == close) break;
    const unsigned char c = static_cast<unsigned char>(*q);
    if (c == '\t') {
      plain = false;
      ++q;
    } else if (c == '\n') {
      plain = false;
      ++lines;
      ++q;
    } else if (c == '\r') {
      plain = false;
      ++lines;
      q += q + 1 < close && q[1] == '\n' ? 2 : 1;
    } else if (c == '&') {
      plain = false;
      if (Reference(q, close, nullptr) != Step::Ok) return Step::Bail;
    } else if (c >= 0x80) {
      const int size = Utf8Length(q, close);
      if (size <= 0) return Step::Bail;
      q += size;
    } else {
      return Step::Bail;  // '<' or a control character
    }
  }
  p = close + 1;
  return Step::Ok;
}

// Takes one reference at `p`, up to its ';'. On Ok `p` moves past it and the character is added to
// `out`, if there is one; on Bail `p` stays. "&#x41;" gives 4 * 16 + 1 = 65, an 'A'.
FastScanner::Step FastScanner::Reference(const char*& p, const char* end, std::string* out) {
  const char* s = p + 1;
  if (s < end && *s == '#') {
    ++s;
    const bool hex = s < end && *s == 'x';
    if (hex) ++s;
    const char* digits = s;
    std::uint32_t value = 0;
    for (; s < end && *s != ';'; ++s) {
      const char c = *s;
      std::uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return Step::Bail;
      }
      value = value * (hex ? 16u : 10u) + digit;
      // Tested at each digit: the value is at most 0x10FFFF before the next, so 16 times that plus
      // 15 fits in 32 bits however many digits come.
      if (value > 0x10FFFF) return Step::Bail;
    }
    if (s == end || s == digits || !IsXmlChar(value)) return Step::Bail;
    if (out != nullptr) AppendUtf8(*out, value);
    p = s + 1;
    return Step::Ok;
  }
  struct Predefined {
    const char* name;
    char value;
  };
  static const Predefined kPredefined[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  for (const Predefined& entity : kPredefined) {
    if (!StartsWith(s, end, entity.name)) continue;
    if (out != nullptr) *out += entity.value;
    p = s + std::strlen(entity.name);
    return Step::Ok;
  }
  return Step::Bail;  // another entity: expat's to report or expand
}

// Runs only on text that Text has accepted. CR and CR LF in the file become one LF, while a CR
// written as &#13; is added as it is, since references are replaced without a second look.
void FastScanner::NormaliseText(const char* p, std::size_t size) {
  m_scratch.clear();
  const char* end = p + size;
  while (p < end) {
    const char c = *p;
    if (c == '\r') {
      m_scratch += '\n';
      p += p + 1 < end && p[1] == '\n' ? 2 : 1;
    } else if (c == '&') {
      // Cannot fail after that check; a refused reference would leave `p` in place and the loop
      // would not end.
      Reference(p, end, &m_scratch);
    } else {
      m_scratch += c;
      ++p;
    }
  }
}

// Appends the value to the scratch text and notes where it ends there.
void FastScanner::NormaliseValue(const char* p, std::size_t size) {
  // White space in the file becomes a space, a CR LF pair just one; a reference like &#10; keeps
  // its character.
  const char* end = p + size;
  while (p < end) {
    const char c = *p;
    if (c == '\r') {
      m_scratch += ' ';
      p += p + 1 < end && p[1] == '\n' ? 2 : 1;
    } else if (c == '\n' || c == '\t') {
      m_scratch += ' ';
      ++p;
    } else if (c == '&') {
      Reference(p, end, &m_scratch);
    } else {
      m_scratch += c;
      ++p;
    }
  }
  m_valueEnds.push_back(m_scratch.size());
}

// Goes through the whole tag before anything is recorded as open or handed over. Names and values
// are noted as offsets from `p`, the '<', and a tag cut by the end of the buffer starts over with
// empty spans and no lines.
FastScanner::Step FastScanner::StartTag(const char* p, const char* end) {
  const char* q = p + 1;
  if (!IsNameStart(*q)) return Step::Bail;
  const char* nameEnd = ScanName(q, end);
  if (nameEnd == end) return m_eof ? Step::Bail : Step::More;
  if (ClassOf(*nameEnd) == kHigh) return Step::Bail;  // a name beyond ASCII
  const std::size_t nameSize = static_cast<std::size_t>(nameEnd - q);
  const bool isRoot = m_openSizes.empty();
  if (isRoot && m_rootSeen) return Step::Bail;  // a second root element
  m_attributeSpans.clear();
  int lines = 0;
  bool empty = false;
  q = nameEnd;
  for (;;) {
    bool space = false;
    if (!SkipSpace(q, end, lines, space)) return m_eof ? Step::Bail : Step::More;
    if (*q == '>') {
      ++q;
      break;
    }
    if (*q == '/') {
      if (q + 1 == end) return m_eof ? Step::Bail : Step::More;
      if (q[1] != '>') return Step::Bail;
      q += 2;
      empty = true;
      break;
    }
    // White space has to stand before each attribute: a="1"b="2" bails.
    if (!space || !IsNameStart(*q)) return Step::Bail;
    if (m_attributeSpans.size() == kMostAttributes) return Step::Bail;
    Attribute attribute{};
    attribute.name.begin = static_cast<std::size_t>(q - p);
    const char* attributeEnd = ScanName(q, end);
    if (attributeEnd == end) return m_eof ? Step::Bail : Step::More;
    if (ClassOf(*attributeEnd) == kHigh) return Step::Bail;
    attribute.name.size = static_cast<std::size_t>(attributeEnd - q);
    q = attributeEnd;
    bool ignored = false;
    if (!SkipSpace(q, end, lines, ignored)) return m_eof ? Step::Bail : Step::More;
    if (*q != '=') return Step::Bail;
    ++q;
    if (!SkipSpace(q, end, lines, ignored)) return m_eof ? Step::Bail : Step::More;
    const char quote = *q;
    if (quote != '"' && quote != '\'') return Step::Bail;
    ++q;
    attribute.value.begin = static_cast<std::size_t>(q - p);
    const Step step = Value(q, end, quote, attribute.plain, lines);
    if (step != Step::Ok) return step;
    // `q` stands behind the closing quote: with the value beginning at offset 6 and `q` at 9, the
    // size is 9 - 1 - 6 = 2.
    attribute.value.size = static_cast<std::size_t>(q - 1 - p) - attribute.value.begin;
    // Compares with every earlier attribute, so the work grows with the square of their number;
    // kMostAttributes bounds it.
    for (const Attribute& earlier : m_attributeSpans)
      if (earlier.name.size == attribute.name.size &&
          std::memcmp(p + earlier.name.begin, p + attribute.name.begin, attribute.name.size) == 0)
        return Step::Bail;  // a repeated attribute
    m_attributeSpans.push_back(attribute);
  }
  // The start event gets the line of the '<', the end event of an empty element the line its tag
  // ends on.
  const long long startLine = m_lines;
  m_pos += static_cast<std::size_t>(q - p);
  m_lines += lines;
  if (isRoot) m_rootSeen = true;
  if (!empty) {
    // The names of the open elements stand one after the other in m_open, their lengths in
    // m_openSizes: "a" with "bc" inside gives "abc" and 1, 2. An empty element never goes in.
    m_open.append(p + 1, nameSize);
    m_openSizes.push_back(nameSize);
  }
  if (m_events == nullptr) return Step::Ok;
  // Values that need normalising go one after the other into the scratch text first,
  // so that none moves once the list points at it.
  m_scratch.clear();
  m_valueEnds.clear();
  for (const Attribute& attribute : m_attributeSpans)
    if (!attribute.plain) NormaliseValue(p + attribute.value.begin, attribute.value.size);
  m_attributeList.clear();
  for (const Attribute& attribute : m_attributeSpans) {
    m_attributeList.push_back(
        FastAttribute{p + attribute.name.begin, attribute.name.size, p + attribute.value.begin, attribute.value.size});
  }
  std::size_t next = 0;
  std::size_t normalised = 0;
  // Values that are not plain take their slices of the scratch text in order: ends of 3 and 5 give
  // the bytes 0 to 2 and 3 to 4.
  for (std::size_t k = 0; k < m_attributeSpans.size(); ++k) {
    if (m_attributeSpans[k].plain) continue;
    const std::size_t endOfValue = m_valueEnds[next++];
    m_attributeList[k].value = m_scratch.data() + normalised;
    m_attributeList[k].valueSize = endOfValue - normalised;
    normalised = endOfValue;
  }
  Handed(m_events->StartElement(ClampLine(startLine), p + 1, nameSize, m_attributeList.data(), m_attributeList.size()));
  // Run looks at the flags only after the item, so a stop at the start event has to be seen here.
  if (empty && !m_stopped && !m_gaveUp) Handed(m_events->EndElement(ClampLine(m_lines), p + 1, nameSize));
  return Step::Ok;
}

// Closes the innermost open element, whose name is the tail of m_open. The line handed over is
// that of the '<', even when white space before the '>' runs over more lines.
FastScanner::Step FastScanner::EndTag(const char* p, const char* end) {
  const char* q = p + 2;
  if (q == end) return m_eof ? Step::Bail : Step::More;
  if (!IsNameStart(*q)) return Step::Bail;
  const char* nameEnd = ScanName(q, end);
  if (nameEnd == end) return m_eof ? Step::Bail : Step::More;
  if (ClassOf(*nameEnd) == kHigh) return Step::Bail;
  const std::size_t nameSize = static_cast<std::size_t>(nameEnd - q);
  int lines = 0;
  bool space = false;
  q = nameEnd;
  if (!SkipSpace(q, end, lines, space)) return m_eof ? Step::Bail : Step::More;
  if (*q != '>') return Step::Bail;
  ++q;
  // The sizes are compared first, so the subtraction cannot go below 0.
  if (m_openSizes.empty() || m_openSizes.back() != nameSize ||
      std::memcmp(m_open.data() + m_open.size() - nameSize, p + 2, nameSize) != 0)
    return Step::Bail;  // not the element that is open
  const long long line = m_lines;
  m_open.resize(m_open.size() - nameSize);
  m_openSizes.pop_back();
  m_pos += static_cast<std::size_t>(q - p);
  m_lines += lines;
  if (m_events != nullptr) Handed(m_events->EndElement(ClampLine(line), p + 2, nameSize));
  return Step::Ok;
}

// Allowed inside and outside the root. The text is checked byte by byte and handed over from the
// buffer unless it holds a CR, which calls for a copy.
FastScanner::Step FastScanner::CommentItem(const char* p, const char* end) {
  if (end - p < 4) return m_eof ? Step::Bail : Step::More;
  if (std::memcmp(p, "<!--", 4) != 0) return Step::Bail;  // a DOCTYPE or a CDATA section
  const char* begin = p + 4;
  const char* q = begin;
  int lines = 0;
  bool plain = true;
  const char* close = nullptr;
  while (close == nullptr) {
    if (q == end) return m_eof ? Step::Bail : Step::More;
    const char c = *q;
    const std::uint8_t kind = ClassOf(c);
    if (c == '-') {
      if (end - q < 3) return m_eof ? Step::Bail : Step::More;
      if (q[1] == '-') {
        if (q[2] != '>') return Step::Bail;  // "--" inside a comment
        close = q;
      }
      ++q;
    } else if (c == '\n') {
      ++lines;
      ++q;
    } else if (c == '\r') {
      if (q + 1 == end) return m_eof ? Step::Bail : Step::More;
      ++lines;
      plain = false;
      q += q[1] == '\n' ? 2 : 1;
    } else if (kind == kHigh) {
      const int size = Utf8Length(q, end);
      if (size < 0) return m_eof ? Step::Bail : Step::More;
      if (size == 0) return Step::Bail;
      q += size;
    } else if (kind == kOther) {
      return Step::Bail;
    } else {
      ++q;
    }
  }
  const long long line = m_lines;
  m_pos += static_cast<std::size_t>(close + 3 - p);
  m_lines += lines;
  if (m_events != nullptr) {
    const std::size_t size = static_cast<std::size_t>(close - begin);
    if (plain) {
      Handed(m_events->Comment(ClampLine(line), begin, size));
    } else {
      m_scratch.clear();
      for (const char* s = begin; s < close; ++s) {
        if (*s != '\r') {
          m_scratch += *s;
          continue;
        }
        m_scratch += '\n';
        if (s + 1 < close && s[1] == '\n') ++s;
      }
      Handed(m_events->Comment(ClampLine(line), m_scratch.data(), m_scratch.size()));
    }
  }
  return Step::Ok;
}

// Only the XML declaration at the very start, of version 1.0, with at most an encoding
// that names UTF-8 and a standalone flag. Processing instructions are expat's.
FastScanner::Step FastScanner::Declaration(const char* p, const char* end) {
  if (!m_atStart) return Step::Bail;
  const char* close = nullptr;
  // The end is looked for first, so that the loop below works on a complete declaration and need
  // not ask for more.
  for (const char* q = p + 2; q + 1 < end; ++q)
    if (q[0] == '?' && q[1] == '>') {
      close = q;
      break;
    }
  if (close == nullptr) return m_eof ? Step::Bail : Step::More;
  const char* q = p + 2;
  if (!StartsWith(q, close, "xml")) return Step::Bail;
  q += 3;
  int lines = 0;
  // version, then encoding, then standalone, each after white space.
  const char* const kNames[] = {"version", "encoding", "standalone"};
  int next = 0;
  for (;;) {
    bool space = false;
    // The result is not needed, as `close` is tested next. A CR right before `close` stays unread,
    // matches no name and so bails.
    SkipSpace(q, close, lines, space);
    if (q == close) break;
    if (!space) return Step::Bail;
    int which = -1;
    // Starting at `next` keeps the order and rules out repeats: after encoding, `next` is 2 and
    // only standalone still fits.
    for (int k = next; k < 3 && which < 0; ++k)
      if (StartsWith(q, close, kNames[k])) which = k;
    if (which < 0 || (next == 0 && which != 0)) return Step::Bail;
    q += std::strlen(kNames[which]);
    SkipSpace(q, close, lines, space);
    if (q == close || *q != '=') return Step::Bail;
    ++q;
    SkipSpace(q, close, lines, space);
    if (q == close || (*q != '"' && *q != '\'')) return Step::Bail;
    const char quote = *q++;
    const char* valueEnd = q;
    while (valueEnd < close && *valueEnd != quote) ++valueEnd;
    if (valueEnd == close) return Step::Bail;
    const std::size_t size = static_cast<std::size_t>(valueEnd - q);
    const bool good = which == 0   ? size == 3 && std::memcmp(q, "1.0", 3) == 0
                      : which == 1 ? SameLetters(q, size, "UTF-8")
                                   : (size == 3 && std::memcmp(q, "yes", 3) == 0) ||
                                         (size == 2 && std::memcmp(q, "no", 2) == 0);
    if (!good) return Step::Bail;
    q = valueEnd + 1;
    next = which + 1;
  }
  if (next == 0) return Step::Bail;  // no version
  // No call is made for a declaration; it only moves the position and the line count.
  m_pos += static_cast<std::size_t>(close + 2 - p);
  m_lines += lines;
  return Step::Ok;
}

}  // namespace torvsax
