/*
 * Stores UTF-16 text and converts it to and from UTF-8. m_capacity alone tells whether the units
 * lie in the object or in a heap block, so it must agree with the union member in use. Reserve is
 * the one place that allocates a text's block; Assign, append and assignUTF8 call it when room is
 * short, write through MutableData and then store the new length. Decoding tries a fast path for
 * ASCII and hands the rest to DecodeMixed. Case-blind comparison and toUpper share ToUpperUnit,
 * which maps one unit to one unit.
 */
#include "platform/base/TORVString.h"

#include <cstring>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>
#include <stdexcept>

namespace {
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::size_t Utf16Length(const char16_t* text) {
  std::size_t count = 0;
  while (text[count] != 0) ++count;
  return count;
}

// Case folding for the scripts engineering names are written in: Latin, Greek and
// Cyrillic. Other units are returned unchanged.
char16_t UpperOfLatinExtendedA(char16_t unit) {
  if (unit == 0x131) return 'I';
  if (unit == 0x17F) return 'S';
  // In these two runs the capital has the odd code, so 0x13A gives 0x139. In the rest of the block
  // it has the even one, so 0x101 gives 0x100.
  if ((unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E))
    return (unit % 2 == 0) ? static_cast<char16_t>(unit - 1) : unit;
  if (unit == 0x130 || unit == 0x138 || unit == 0x149 || unit == 0x178) return unit;
  return (unit % 2 == 1) ? static_cast<char16_t>(unit - 1) : unit;
}
// Widens eight ASCII bytes to UTF-16 units.
inline void WidenAscii8(const unsigned char* in, char16_t* out) {
#if defined(__SSE2__)
  // Interleaving with zero bytes puts a zero above each input byte, so 0x41 becomes the unit
  // 0x0041. Eight bytes are read and sixteen written, at any alignment.
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
  unsigned char chunk[8];
  std::memcpy(chunk, in, sizeof(chunk));  // a copy the widening cannot alias
  for (std::size_t k = 0; k < 8; ++k) out[k] = chunk[k];
#endif
}

// True when the eight bytes at `in` are all ASCII.
inline bool AsciiWord(const unsigned char* in) {
  // An ASCII byte has its top bit clear, so one mask tests all eight at once. Going through memcpy
  // lets the bytes start at any address.
  std::uint64_t word;
  std::memcpy(&word, in, sizeof(word));
  return (word & 0x8080808080808080ull) == 0;
}

// Decodes bytes [i, count) with i units written for the bytes before them, and answers
// the units written in all. Kept out of line: most texts never get here.
[[gnu::noinline]] std::size_t DecodeMixed(const unsigned char* in, std::size_t count, char16_t* out, std::size_t i,
                                          std::size_t written) {
  while (i < count) {
    // Runs of ASCII, eight bytes at a time.
    while (count - i >= 8 && AsciiWord(in + i)) {
      WidenAscii8(in + i, out + written);
      i += 8;
      written += 8;
    }
    while (i < count && in[i] < 0x80) out[written++] = in[i++];
    if (i == count) break;
    unsigned char lead = in[i];
    int need;
    // The range allowed for the next continuation byte. Some leads narrow it for the first one
    // only: after 0xE0 a byte below 0xA0 would make an overlong form. The loop below widens it
    // again after each accepted byte.
    unsigned char low = 0x80, high = 0xBF;
    std::uint32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2;
      code = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;  // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      code = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      // Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 cannot start a sequence, so
      // each gives one replacement and uses up one byte.
      out[written++] = kReplacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int got = 0;
    while (got < need && j < count) {
      unsigned char next = in[j];
      // The offending byte is not consumed; it is decoded afresh as a possible lead. The bytes E2
      // 82 41 thus give U+FFFD and then "A".
      if (next < low || next > high) break;
      code = (code << 6) | (next & 0x3F);
      low = 0x80;
      high = 0xBF;
      ++j;
      ++got;
    }
    if (got < need) {
      out[written++] = kReplacement;
    } else if (code >= 0x10000) {
      // Splits the 20 bits left into two halves of ten. U+1F600 leaves 0xF600, which gives 0xD83D
      // and 0xDE00. Four bytes make two units here, so the output still never outgrows the byte
      // count.
      code -= 0x10000;
      out[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
      out[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out[written++] = static_cast<char16_t>(code);
    }
    i = j;
  }
  return written;
}

// Writes the UTF-16 of `count` UTF-8 bytes to `out` (room for `count` units) and
// answers the units written. Texts of ASCII, the bulk of engineering data, go eight
// bytes at a time; the last bytes of one of eight or more are done as the eight that
// end it (the ones widened twice get the same units again).
inline std::size_t DecodeUtf8Into(const unsigned char* in, std::size_t count, char16_t* out) {
  std::size_t i = 0;
  while (count - i >= 8 && AsciiWord(in + i)) {
    WidenAscii8(in + i, out + i);
    i += 8;
  }
  // With 13 bytes, the loop did bytes 0 to 7 and this does 5 to 12. The test for fewer than eight
  // left matters: otherwise the loop stopped at a non-ASCII byte, which this jump to the end would
  // skip.
  if (i >= 8 && count - i < 8 && AsciiWord(in + count - 8)) {
    WidenAscii8(in + count - 8, out + count - 8);
    return count;
  }
  while (i < count && in[i] < 0x80) {
    out[i] = in[i];
    ++i;
  }
  // Up to here each byte gave one unit, so i serves as both the read and the write position.
  return i == count ? count : DecodeMixed(in, count, out, i, i);
}
}  // namespace

char16_t TORVString::ToUpperUnit(char16_t unit) noexcept {
  if (unit < 0x80) return (unit >= 'a' && unit <= 'z') ? static_cast<char16_t>(unit - 32) : unit;
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) return static_cast<char16_t>(unit - 0x20);
  if (unit == 0xFF) return 0x178;
  if (unit >= 0x100 && unit <= 0x17F) return UpperOfLatinExtendedA(unit);
  // The final sigma shares its capital with 0x3C3. It must be caught before the range below, which
  // would turn it into 0x3A2.
  if (unit == 0x3C2) return 0x3A3;
  if (unit >= 0x3B1 && unit <= 0x3CB) return static_cast<char16_t>(unit - 0x20);
  if (unit >= 0x430 && unit <= 0x44F) return static_cast<char16_t>(unit - 0x20);
  if (unit >= 0x450 && unit <= 0x45F) return static_cast<char16_t>(unit - 0x50);
  return unit;
}

TORVString::TORVString(const TORVString& other) : TORVString() { Assign(other.data(), other.m_length); }

TORVString::TORVString(TORVString&& other) noexcept : TORVString() { TakeText(other); }

void TORVString::TakeText(TORVString& other) noexcept {
  m_length = other.m_length;
  m_capacity = other.m_capacity;
  if (other.IsInline()) {
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
  } else {
    m_heap = other.m_heap;
    // Marks the source as inline, so its destructor will not free the block that now belongs to
    // this text.
    other.m_capacity = kInline;
  }
  other.m_length = 0;
}

TORVString::TORVString(const char16_t* text) : TORVString() {
  if (text != nullptr) Assign(text, Utf16Length(text));
}

TORVString::TORVString(const char16_t* text, std::size_t count) : TORVString() {
  if (text != nullptr) Assign(text, count);
}

TORVString::TORVString(const wchar_t* text) : TORVString() {
  if (text == nullptr) return;
  for (; *text != 0; ++text) {
    auto code = static_cast<std::uint32_t>(*text);
    // Values that are no valid character become U+FFFD here, so this constructor never stores a
    // lone surrogate.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
    if (code >= 0x10000) {
      code -= 0x10000;
      char16_t pair[2] = {static_cast<char16_t>(0xD800 + (code >> 10)),
                          static_cast<char16_t>(0xDC00 + (code & 0x3FF))};
      append(pair, 2);
    } else {
      char16_t unit = static_cast<char16_t>(code);
      append(&unit, 1);
    }
  }
}

TORVString::TORVString(char16_t unit) : TORVString() { Assign(&unit, 1); }

TORVString::TORVString(const char* bytes, const char* charset)
    : TORVString(bytes, bytes == nullptr ? 0 : std::strlen(bytes), charset) {}

TORVString::TORVString(const char* bytes, std::size_t count, const char* charset) : TORVString() {
  if (bytes == nullptr || count == 0) return;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  bool ascii = charset != nullptr && std::strcmp(charset, "US-ASCII") == 0;
  bool latin1 = charset != nullptr && std::strcmp(charset, "ISO-8859-1") == 0;
  if (!ascii && !latin1) {
    DecodeUTF8(in, count);
    return;
  }
  // Both single-byte sets give one unit per byte, so the size is known beforehand and the loop
  // needs no further checks.
  Reserve(count);
  char16_t* out = MutableData();
  for (std::size_t i = 0; i < count; ++i)
    out[i] = (in[i] < 0x80 || latin1) ? static_cast<char16_t>(in[i]) : kReplacement;
  m_length = static_cast<std::uint32_t>(count);
}

TORVString::~TORVString() {
  if (!IsInline()) TORVMemoryManager::Deallocate(m_heap);
}

TORVString& TORVString::operator=(const TORVString& other) {
  if (this != &other) Assign(other.data(), other.m_length);
  return *this;
}

TORVString& TORVString::operator=(TORVString&& other) noexcept {
  // A self-move must leave here, since the next line would free the very block that TakeText then
  // takes over.
  if (this == &other) return *this;
  if (!IsInline()) TORVMemoryManager::Deallocate(m_heap);
  TakeText(other);
  return *this;
}

TORVString TORVString::operator+(const TORVString& other) const {
  TORVString result;
  result.Reserve(static_cast<std::size_t>(m_length) + other.m_length);
  result.append(data(), m_length);
  result.append(other.data(), other.m_length);
  return result;
}

TORVString& TORVString::operator+=(const TORVString& other) {
  if (this == &other) {
    TORVString copy(other);
    return append(copy.data(), copy.m_length);
  }
  return append(other.data(), other.m_length);
}

TORVString& TORVString::append(const char16_t* units, std::size_t count) {
  if (count == 0 || units == nullptr) return *this;
  std::size_t total = static_cast<std::size_t>(m_length) + count;
  if (total > m_capacity) {
    // Units taken from this text itself must be found again in the new block.
    const char16_t* own = data();
    // std::less gives a total order even for pointers into unrelated blocks, which the plain
    // operator does not promise.
    std::less<const char16_t*> before;
    bool inside = !before(units, own) && before(units, own + m_length);
    std::size_t offset = inside ? static_cast<std::size_t>(units - own) : 0;
    // Doubling keeps repeated small appends cheap: a full text of 8 units given one more gets room
    // for 16. Given 20 more it gets exactly 28.
    std::size_t grown = static_cast<std::size_t>(m_capacity) * 2;
    Reserve(grown > total ? grown : total);
    if (inside) units = data() + offset;
  }
  std::memmove(MutableData() + m_length, units, count * sizeof(char16_t));
  m_length = static_cast<std::uint32_t>(total);
  return *this;
}

void TORVString::clear() noexcept {
  // The block must go before m_capacity changes, because IsInline reads the capacity. Unlike
  // assignUTF8, this does not keep the block for reuse.
  if (!IsInline()) TORVMemoryManager::Deallocate(m_heap);
  m_capacity = kInline;
  m_length = 0;
}

void TORVString::Reserve(std::size_t count) {
  if (count <= m_capacity) return;
  // The limit keeps lengths within the int that length() answers. Both throws come before any
  // member changes, so a failed Reserve leaves the text as it was.
  if (count > 0x7FFFFFF0u) throw std::length_error("TORVString: text too long");
  auto* block = static_cast<char16_t*>(TORVMemoryManager::Allocate(count * sizeof(char16_t)));
  if (block == nullptr) throw std::bad_alloc();
  // Copy before m_heap is set: the pointer shares its storage with the inline units and would
  // overwrite the first of them. The new capacity is above kInline here, so the text counts as a
  // heap text from then on.
  std::memcpy(block, data(), m_length * sizeof(char16_t));
  if (!IsInline()) TORVMemoryManager::Deallocate(m_heap);
  m_heap = block;
  m_capacity = static_cast<std::uint32_t>(count);
}

void TORVString::Assign(const char16_t* units, std::size_t count) {
  // Units lying within this text never lead to a new block, as their count cannot exceed the
  // capacity; the memmove below copes with the overlap. If Reserve throws, the text is left empty.
  if (count > m_capacity) {
    m_length = 0;  // nothing to carry over into the new block
    Reserve(count);
  }
  if (count != 0) std::memmove(MutableData(), units, count * sizeof(char16_t));
  m_length = static_cast<std::uint32_t>(count);
}

TORVString& TORVString::assignUTF8(const char* bytes, std::size_t count) {
  // Emptying first means that Reserve has no old units to copy. Room is measured in bytes, so
  // three characters of three bytes each reserve 9 units and take a heap block although 3 would
  // fit inline.
  m_length = 0;
  if (bytes == nullptr || count == 0) return *this;
  if (count > m_capacity) Reserve(count);  // never more units than bytes
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  m_length = static_cast<std::uint32_t>(DecodeUtf8Into(in, count, MutableData()));
  return *this;
}

void TORVString::DecodeUTF8(const unsigned char* in, std::size_t count) {
  assignUTF8(reinterpret_cast<const char*>(in), count);
}

char16_t TORVString::charAt(int index) const noexcept {
  if (index < 0 || static_cast<std::uint32_t>(index) >= m_length) return 0;
  return data()[index];
}

bool TORVString::equals(const TORVString& other) const noexcept {
  // Comparing raw bytes is enough for equality but would not give the order by unit value on a
  // little-endian machine; compareTo goes unit by unit for that.
  return m_length == other.m_length &&
         std::memcmp(data(), other.data(), m_length * sizeof(char16_t)) == 0;
}

bool TORVString::equalsIgnoreCase(const TORVString& other) const noexcept {
  // Folding never changes the length, so texts of different length cannot match and are rejected
  // without a scan.
  return m_length == other.m_length && compareToIgnoreCase(other) == 0;
}

int TORVString::compareTo(const TORVString& other) const noexcept {
  const char16_t* a = data();
  const char16_t* b = other.data();
  // Only the shared part is compared by value; if it is equal the shorter text sorts first, so
  // "AB" precedes "ABC". Surrogates sort below units from 0xE000 up, so this is not code point
  // order.
  std::uint32_t common = m_length < other.m_length ? m_length : other.m_length;
  for (std::uint32_t i = 0; i < common; ++i)
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  if (m_length == other.m_length) return 0;
  return m_length < other.m_length ? -1 : 1;
}

int TORVString::compareToIgnoreCase(const TORVString& other) const noexcept {
  const char16_t* a = data();
  const char16_t* b = other.data();
  std::uint32_t common = m_length < other.m_length ? m_length : other.m_length;
  for (std::uint32_t i = 0; i < common; ++i) {
    char16_t x = ToUpperUnit(a[i]);
    char16_t y = ToUpperUnit(b[i]);
    // The folded units decide: "a" against "B" gives 65 - 66 = -1, where compareTo gives 97 - 66 =
    // 31.
    if (x != y) return static_cast<int>(x) - static_cast<int>(y);
  }
  if (m_length == other.m_length) return 0;
  return m_length < other.m_length ? -1 : 1;
}

std::uint32_t TORVString::hashCode() const noexcept {
  std::uint32_t hash = 0;
  const char16_t* units = data();
  // Unsigned arithmetic wraps on overflow, which is well defined. "AB" gives 65 * 31 + 66 = 2081.
  for (std::uint32_t i = 0; i < m_length; ++i) hash = hash * 31u + units[i];
  return hash;
}

bool TORVString::startsWith(const TORVString& prefix) const noexcept {
  // The length test comes first so that memcmp stays within this text. An empty prefix matches
  // every text.
  return prefix.m_length <= m_length &&
         std::memcmp(data(), prefix.data(), prefix.m_length * sizeof(char16_t)) == 0;
}

TORVString TORVString::substring(int begin, int end) const {
  int size = length();
  // For "ABCDE", begin 2 with the default end gives "CDE", while begin 3 with end 2 gives the
  // empty text. Positions count units, so a cut can split a surrogate pair.
  if (end < 0 || end > size) end = size;
  if (begin < 0) begin = 0;
  if (begin >= end) return TORVString();
  return TORVString(data() + begin, static_cast<std::size_t>(end - begin));
}

TORVString TORVString::toUpper() const {
  TORVString result(*this);
  // The copy can be changed in place because each unit maps to exactly one unit.
  char16_t* units = result.MutableData();
  for (std::uint32_t i = 0; i < result.m_length; ++i) units[i] = ToUpperUnit(units[i]);
  return result;
}

TORVString TORVString::replace(char16_t from, char16_t to) const {
  TORVString result(*this);
  char16_t* units = result.MutableData();
  for (std::uint32_t i = 0; i < result.m_length; ++i)
    if (units[i] == from) units[i] = to;
  return result;
}

std::size_t TORVString::getConvertToUTF8Size() const noexcept {
  const char16_t* units = data();
  // Starts at one for the terminating zero. The sizes added below must match what convertToUTF8
  // writes for the same units, since it checks the buffer only once.
  std::size_t bytes = 1;
  for (std::uint32_t i = 0; i < m_length; ++i) {
    char16_t unit = units[i];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (IsHighSurrogate(unit) && i + 1 < m_length && IsLowSurrogate(units[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;  // lone surrogates become U+FFFD
    }
  }
  return bytes;
}

bool TORVString::convertToUTF8(char* buffer, std::size_t size) const noexcept {
  // This is the only bounds check; everything below writes without looking at size again.
  if (buffer == nullptr || size < getConvertToUTF8Size()) return false;
  const char16_t* units = data();
  auto* out = reinterpret_cast<unsigned char*>(buffer);
  bool clean = true;
  for (std::uint32_t i = 0; i < m_length; ++i) {
    std::uint32_t code = units[i];
    if (IsHighSurrogate(units[i]) && i + 1 < m_length && IsLowSurrogate(units[i + 1])) {
      // Reverses the split made when decoding: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
      ++i;
    } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
      code = kReplacement;
      // Encoding carries on, so a false answer can still come with a complete, zero-terminated
      // buffer.
      clean = false;
    }
    // The lead byte tells the sequence length and each later byte carries six bits: 0x20AC becomes
    // E2 82 AC.
    if (code < 0x80) {
      *out++ = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
      *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
      *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
      *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
      *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
      *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
  }
  *out = 0;
  return clean;
}

std::string TORVString::toUTF8() const {
  const std::size_t size = getConvertToUTF8Size();
  if (size == static_cast<std::size_t>(m_length) + 1) {
    // Only ASCII: one byte per unit, without the general encoder's second sizing pass.
    const char16_t* units = data();
    std::string result(m_length, '\0');
    for (std::uint32_t i = 0; i < m_length; ++i) result[i] = static_cast<char>(units[i]);
    return result;
  }
  std::string result(size, '\0');
  // The answer is ignored: the size fits, so false could only mean that a lone surrogate was
  // written as U+FFFD. The terminating zero counted in size is dropped afterwards.
  convertToUTF8(&result[0], result.size());
  result.pop_back();
  return result;
}

TORVStringAsciiCharUtil::TORVStringAsciiCharUtil(const TORVString& text, bool keepLatin1,
                                                 char replacement) {
  const char16_t* units = text.data();
  int count = text.length();
  m_text.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    char16_t unit = units[i];
    if (unit < 0x80 || (keepLatin1 && unit < 0x100)) {
      m_text.push_back(static_cast<char>(unit));
      continue;
    }
    // Steps over the low half so that a pair yields one replacement; a lone surrogate yields one
    // as well.
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) ++i;
    m_text.push_back(replacement);
  }
}
