/*
 * Turns an STL stream into triangles, one for each call of Next. The first call runs Detect, which
 * settles whether the data is binary or ASCII and leaves the stream where the first triangle is
 * due; later calls go straight to NextBinary or NextAscii. ASCII parsing rests on Word, which
 * Expect and Number build on, and which shares the byte offset and line state with SkipLine. A
 * fault at any level goes through Fail, whose stored sentence is what tells a broken file from one
 * that simply ended.
 */
#include "plugins/gltf/TORVEBOMStlReader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
constexpr std::uint64_t kHeader = 84;
// Twelve bytes of normal, 36 of vertices and two more that are not used.
constexpr std::uint64_t kRecord = 50;

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool EqualsLower(const std::string& word, const char* keyword) {
  const std::size_t n = std::strlen(keyword);
  if (word.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != keyword[i]) return false;
  }
  return true;
}

// Puts the bytes together low byte first, so the result does not depend on the machine's byte
// order: 01 02 00 00 gives 513.
std::uint32_t ReadU32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A word of the file as a message may show it: at most 32 bytes, printable ASCII.
std::string Shown(const std::string& word) {
  std::string shown;
  for (char c : word.substr(0, 32)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  return shown;
}

float ReadF32(const unsigned char* bytes) {
  const std::uint32_t bits = ReadU32(bytes);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
}  // namespace

TORVEBOMStlReader::TORVEBOMStlReader(std::FILE* file, std::uint64_t size, const TORVEBOMGeometryLimits& limits)
    : m_file(file), m_size(size), m_limits(limits) {}

// Returns false so that callers can return its result directly. Setting kDone makes each later
// Next return false without touching the stream, and the error stays readable.
bool TORVEBOMStlReader::Fail(const std::string& error) {
  m_error = error;
  m_kind = Kind::kDone;
  return false;
}

bool TORVEBOMStlReader::Next(std::array<float, 9>& vertices) {
  if (m_kind == Kind::kUnknown && !Detect()) return false;
  if (m_kind == Kind::kBinary) return NextBinary(vertices);
  if (m_kind == Kind::kAscii) return NextAscii(vertices);
  return false;
}

bool TORVEBOMStlReader::Detect() {
  if (m_size > m_limits.maxBytes)
    return Fail("larger than the limit of " + std::to_string(m_limits.maxBytes) + " bytes");
  unsigned char header[kHeader];
  const std::size_t got = std::fread(header, 1, sizeof header, m_file);
  const bool solid = got >= 5 && EqualsLower(std::string(reinterpret_cast<const char*>(header), 5), "solid");
  if (got == kHeader) {
    const std::uint64_t count = ReadU32(header + 80);
    // In 64 bits, because 50 times a large 32-bit count would wrap and could then match a small
    // file.
    const std::uint64_t needed = kHeader + kRecord * count;
    // A binary header may itself begin with "solid", so an exact size match wins over the word: a
    // count of 2 needs 184 bytes, and a file of that size is read as binary. Without "solid" the
    // file can only be binary, and bytes after the last record are tolerated.
    if (!solid || needed == m_size) {
      if (count > m_limits.maxTriangles)
        return Fail("holds " + std::to_string(count) + " triangles, more than the limit of " +
                    std::to_string(m_limits.maxTriangles));
      if (needed > m_size)
        return Fail("truncated: its header promises " + std::to_string(count) + " triangles (" +
                    std::to_string(needed) + " bytes), the file has " + std::to_string(m_size) + " bytes");
      if (count == 0) return Fail("holds no triangles");
      m_expected = static_cast<std::uint32_t>(count);
      m_offset = kHeader;
      m_kind = Kind::kBinary;
      return true;
    }
  }
  if (!solid) return Fail(got < kHeader ? "too short for a binary STL file and not ASCII STL" : "not an STL file");
  // The probe consumed up to 84 bytes, and a short ASCII file has hit the end; seeking back also
  // clears the end-of-file state.
  if (std::fseek(m_file, 0, SEEK_SET) != 0) return Fail("cannot be read again from its start");
  m_offset = 0;
  m_kind = Kind::kAscii;
  std::string word;
  // The probe saw only five letters; reading the whole word turns away a file that starts with,
  // say, "solidity".
  if (!Word(word) || !EqualsLower(word, "solid")) return Fail("not an STL file");
  // The rest of the line is the solid's name, which may contain words such as "facet".
  SkipLine();
  return true;
}

bool TORVEBOMStlReader::NextBinary(std::array<float, 9>& vertices) {
  if (m_triangles == m_expected) {
    m_kind = Kind::kDone;
    return false;
  }
  unsigned char record[kRecord];
  if (std::fread(record, 1, sizeof record, m_file) != sizeof record)
    return Fail("truncated: it ends in triangle " + std::to_string(m_triangles + 1) + " of " +
                std::to_string(m_expected));
  // Starts after the normal: i = 8 reads bytes 44 to 47, the last vertex value. On a fault the
  // caller's array is already partly overwritten.
  for (std::size_t i = 0; i < 9; ++i) {
    vertices[i] = ReadF32(record + 12 + 4 * i);
    if (!std::isfinite(vertices[i]))
      return Fail("triangle " + std::to_string(m_triangles + 1) + " has a vertex value that is not finite");
  }
  ++m_triangles;
  return true;
}

bool TORVEBOMStlReader::NextAscii(std::array<float, 9>& vertices) {
  std::string& word = m_word;
  // Steps over the border between solids, so a file with several of them reads as one run of
  // triangles.
  for (;;) {
    if (!Word(word)) {
      // Word returns false both at the end of the file and on a fault; an empty m_error means it
      // was the end, which is too early here.
      if (m_error.empty()) return Fail("truncated: it ends without \"endsolid\"");
      return false;
    }
    if (EqualsLower(word, "endsolid")) {
      SkipLine();
      if (!Word(word)) {
        if (!m_error.empty()) return false;
        if (m_triangles == 0) return Fail("holds no triangles");
        m_kind = Kind::kDone;
        return false;
      }
      if (!EqualsLower(word, "solid")) return Fail("\"" + Shown(word) + "\" after \"endsolid\" where another solid or the end was due");
      SkipLine();
      continue;
    }
    break;
  }
  if (!EqualsLower(word, "facet")) return Fail("\"facet\" expected at byte " + std::to_string(m_offset));
  // The normal must be three valid numbers but is then dropped, each one overwriting the last.
  float normal;
  if (!Expect("normal") || !Number(normal) || !Number(normal) || !Number(normal) || !Expect("outer") ||
      !Expect("loop"))
    return false;
  for (std::size_t v = 0; v < 3; ++v)
    if (!Expect("vertex") || !Number(vertices[v * 3]) || !Number(vertices[v * 3 + 1]) || !Number(vertices[v * 3 + 2]))
      return false;
  if (!Expect("endloop") || !Expect("endfacet")) return false;
  // Checked before counting, so a file with exactly the limit passes and one more facet fails.
  if (m_triangles == m_limits.maxTriangles)
    return Fail("holds more than the limit of " + std::to_string(m_limits.maxTriangles) + " triangles");
  ++m_triangles;
  return true;
}

// Also consumes the one separator after the word and notes whether it was a newline, which
// SkipLine needs to know.
bool TORVEBOMStlReader::Word(std::string& word) {
  word.clear();
  int c;
  while ((c = std::fgetc(m_file)) != EOF && IsSpace(c)) ++m_offset;
  while (c != EOF && !IsSpace(c)) {
    // Tested before appending: with a limit of 128, the 128th character is kept and a 129th is a
    // fault. This bounds memory when the data has no whitespace.
    if (word.size() == m_limits.maxWord)
      return Fail("a word longer than " + std::to_string(m_limits.maxWord) + " characters at byte " +
                  std::to_string(m_offset));
    word += static_cast<char>(c);
    ++m_offset;
    c = std::fgetc(m_file);
  }
  if (c != EOF) ++m_offset;
  m_atLineStart = c == '\n';
  return !word.empty();
}

bool TORVEBOMStlReader::Expect(const char* keyword) {
  // The buffer NextAscii refers to as well, so the word it held is gone after this call.
  std::string& word = m_word;
  if (!Word(word)) return m_error.empty() ? Fail("truncated: it ends inside a facet") : false;
  if (!EqualsLower(word, keyword))
    return Fail(std::string("\"") + keyword + "\" expected at byte " + std::to_string(m_offset));
  return true;
}

bool TORVEBOMStlReader::Number(float& value) {
  std::string word;
  if (!Word(word)) return m_error.empty() ? Fail("truncated: it ends inside a facet") : false;
  double parsed = 0.0;
  const char* begin = word.data();
  const char* end = begin + word.size();
  // from_chars does not accept a leading plus, though it takes a minus.
  if (*begin == '+') ++begin;
  const std::from_chars_result result = std::from_chars(begin, end, parsed);
  // Comparing ptr with end refuses trailing characters as in "1.5x". The range is checked as a
  // double, so 1e39 is refused before the cast to float could overflow.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed) || std::fabs(parsed) > FLT_MAX)
    return Fail("\"" + Shown(word) + "\" at byte " + std::to_string(m_offset) + " is no finite number");
  value = static_cast<float>(parsed);
  return true;
}

// Relies on the state left by the last Word. After a bare "solid" and a newline, reading on would
// swallow the first facet line.
void TORVEBOMStlReader::SkipLine() {
  if (m_atLineStart) return;  // the word before it ended the line
  int c;
  while ((c = std::fgetc(m_file)) != EOF) {
    ++m_offset;
    if (c == '\n') break;
  }
}
