#include "host/output/SafeText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ebomhost {
namespace {

// The length of the escaped character at `at` (0 when it is shown as it is); `code`
// receives its code point.
std::size_t EscapedAt(const std::string& text, std::size_t at, unsigned& code) {
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20 || byte == 0x7F) {
    code = byte;
    return 1;
  }
  if (byte == 0xC2 && at + 1 < text.size()) {
    const unsigned char next = static_cast<unsigned char>(text[at + 1]);
    if (next >= 0x80 && next <= 0x9F) {
      code = next;
      return 2;
    }
  }
  if (byte == 0xE2 && at + 2 < text.size()) {
    const unsigned char middle = static_cast<unsigned char>(text[at + 1]);
    const unsigned char last = static_cast<unsigned char>(text[at + 2]);
    // U+2028 to U+202E: the line and paragraph separators and the bidirectional
    // embeddings and overrides; U+2066 to U+2069: the bidirectional isolates. Either
    // could make a name look like another on the terminal.
    if (middle == 0x80 && last >= 0xA8 && last <= 0xAE) {
      code = 0x2000u + last - 0x80u;
      return 3;
    }
    if (middle == 0x81 && last >= 0xA6 && last <= 0xA9) {
      code = 0x2040u + last - 0x80u;
      return 3;
    }
  }
  return 0;
}

void AppendEscape(std::string& out, unsigned code) {
  if (code == '\t') {
    out += "\\t";
  } else if (code == '\n') {
    out += "\\n";
  } else if (code == '\r') {
    out += "\\r";
  } else {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    out += escaped;
  }
}

// Whether an escape may start with this byte.
bool MayStartEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == 0xC2 || byte == 0xE2; }

// The first byte at or after `at` that is no printable ASCII: most text holds none and
// is passed over eight bytes at a time.
std::size_t SkipPrintableAscii(const std::string& text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    // A high bit for a byte of 0x7F or above, or below 0x20; a carry may flag a
    // neighbour too, which only sends that word to the byte-wise look.
    if ((((word | (word + kOnes)) | ((word - kOnes * 0x20) & ~word)) & kHighs) != 0) break;
  }
  return at;
}
}  // namespace

std::string TerminalText(std::string text) {
  EscapeTerminalTail(text, 0);
  return text;
}

bool IsPrintableAscii(const std::string& text, std::size_t from) {
  std::size_t at = SkipPrintableAscii(text, from);
  while (at < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[at++]);
    if (byte < 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

void EscapeTerminalTail(std::string& text, std::size_t from) {
  unsigned code = 0;
  std::size_t first = SkipPrintableAscii(text, from);
  while (first < text.size() &&
         (!MayStartEscape(static_cast<unsigned char>(text[first])) || EscapedAt(text, first, code) == 0))
    first = SkipPrintableAscii(text, first + 1);
  if (first >= text.size()) return;
  std::string tail;
  tail.reserve(text.size() - first + 16);
  for (std::size_t at = first; at < text.size();) {
    const std::size_t length = EscapedAt(text, at, code);
    if (length == 0) {
      tail += text[at++];
      continue;
    }
    AppendEscape(tail, code);
    at += length;
  }
  text.resize(first);
  text += tail;
}

std::string JsonLineText(std::string json) {
  std::size_t at = json.find_first_of("\xC2\xE2");
  if (at == std::string::npos) return json;
  std::string out = json.substr(0, at);
  out.reserve(json.size() + 16);
  for (; at < json.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(json[at]);
    const unsigned char next = at + 1 < json.size() ? static_cast<unsigned char>(json[at + 1]) : 0;
    const unsigned char last = at + 2 < json.size() ? static_cast<unsigned char>(json[at + 2]) : 0;
    if (byte == 0xC2 && next == 0x85) {
      out += "\\u0085";
      ++at;
    } else if (byte == 0xE2 && next == 0x80 && (last == 0xA8 || last == 0xA9)) {
      out += last == 0xA8 ? "\\u2028" : "\\u2029";
      at += 2;
    } else {
      out += json[at];
    }
  }
  return out;
}

}  // namespace ebomhost
