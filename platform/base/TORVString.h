#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVMemoryManager.h"

// A text of UTF-16 code units. Up to eight units live inside the object; longer
// texts take one block from TORVMemoryManager. The object holds no pointer into
// itself, so arrays may move it with a plain memory copy.
//
// UTF-8 rule, both directions: decoding replaces every ill-formed sequence
// (overlong forms, encoded surrogates, truncated sequences, values above U+10FFFF,
// stray continuation bytes) by one U+FFFD per maximal bad subsequence; encoding
// writes U+FFFD for a lone surrogate and reports it (convertToUTF8 answers false).
class TORVBASE_EXPORT TORVString {
 public:
  TORVString() noexcept : m_length(0), m_capacity(kInline) {}
  TORVString(const TORVString& other);
  TORVString(TORVString&& other) noexcept;
  TORVString(const char16_t* text);  // zero-terminated; null gives the empty text
  TORVString(const char16_t* text, std::size_t count);
  TORVString(const wchar_t* text);  // a wide literal, UTF-32 on this platform
  explicit TORVString(char16_t unit);
  // Bytes in the named character set: "US-ASCII" (bytes above 127 become U+FFFD),
  // "ISO-8859-1", or UTF-8 when the name is null, "UTF-8" or any other name.
  TORVString(const char* bytes, const char* charset = nullptr);
  TORVString(const char* bytes, std::size_t count, const char* charset);
  ~TORVString();

  TORVString& operator=(const TORVString& other);
  TORVString& operator=(TORVString&& other) noexcept;
  TORVString operator+(const TORVString& other) const;
  TORVString& operator+=(const TORVString& other);
  // `units` may point into this text itself; null appends nothing.
  TORVString& append(const char16_t* units, std::size_t count);
  // Replaces the text by the UTF-8 bytes decoded (the rule above), keeping the block
  // when it is large enough: a reader filling one text over and over allocates only
  // for the longest. Null or no bytes give the empty text.
  TORVString& assignUTF8(const char* bytes, std::size_t count);
  void clear() noexcept;

  int length() const noexcept { return static_cast<int>(m_length); }
  bool isEmpty() const noexcept { return m_length == 0; }
  const char16_t* data() const noexcept { return IsInline() ? m_inline : m_heap; }
  // The unit at index, or 0 for an index outside the text.
  char16_t charAt(int index) const noexcept;

  bool equals(const TORVString& other) const noexcept;
  bool equalsIgnoreCase(const TORVString& other) const noexcept;
  // Negative, 0 or positive as this text sorts before, with or after `other`,
  // comparing code units.
  int compareTo(const TORVString& other) const noexcept;
  int compareToIgnoreCase(const TORVString& other) const noexcept;
  // The 31-polynomial over the code units, in 32 bits.
  std::uint32_t hashCode() const noexcept;
  bool startsWith(const TORVString& prefix) const noexcept;
  // Units from begin up to (not including) end; both are clamped to the text, and
  // a negative end means the end of the text.
  TORVString substring(int begin, int end = -1) const;
  TORVString toUpper() const;
  // A copy in which every unit `from` is replaced by `to`.
  TORVString replace(char16_t from, char16_t to) const;

  // Bytes that convertToUTF8 writes, the terminating zero included.
  std::size_t getConvertToUTF8Size() const noexcept;
  // Fills `buffer` with zero-terminated UTF-8. Answers false when the buffer is too
  // small (nothing written then) or when a lone surrogate had to be written as U+FFFD.
  bool convertToUTF8(char* buffer, std::size_t size) const noexcept;
  std::string toUTF8() const;

  static char16_t ToUpperUnit(char16_t unit) noexcept;

 private:
  static constexpr std::uint32_t kInline = 8;
  bool IsInline() const noexcept { return m_capacity <= kInline; }
  char16_t* MutableData() noexcept { return IsInline() ? m_inline : m_heap; }
  void Reserve(std::size_t count);
  void Assign(const char16_t* units, std::size_t count);
  void DecodeUTF8(const unsigned char* bytes, std::size_t count);
  // Takes over the text of `other`, leaving it empty; this string holds no storage.
  void TakeText(TORVString& other) noexcept;

  std::uint32_t m_length;
  std::uint32_t m_capacity;
  union {
    char16_t* m_heap;
    char16_t m_inline[kInline];
  };
};

inline bool operator==(const TORVString& a, const TORVString& b) noexcept { return a.equals(b); }
inline bool operator!=(const TORVString& a, const TORVString& b) noexcept { return !a.equals(b); }

// An 8-bit copy of a text for messages: ASCII stays, every other character (a
// surrogate pair counts as one) becomes `replacement`. With keepLatin1 true, the
// characters U+0080 to U+00FF are kept as single ISO-8859-1 bytes.
class TORVBASE_EXPORT TORVStringAsciiCharUtil {
 public:
  TORVStringAsciiCharUtil(const TORVString& text, bool keepLatin1, char replacement);
  const char* c_str() const noexcept { return m_text.c_str(); }
  operator const char*() const noexcept { return m_text.c_str(); }
  std::size_t size() const noexcept { return m_text.size(); }

 private:
  std::basic_string<char, std::char_traits<char>, TORVAllocator<char>> m_text;
};
