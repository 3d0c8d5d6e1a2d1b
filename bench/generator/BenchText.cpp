/*
 * Escapes text for XML and takes the file name and type from paths. The escaping functions share
 * one replacement table; the path functions return views into the caller's text, so that text must
 * outlive them.
 */
#include "BenchText.h"

namespace {
const char* Replacement(unsigned char ch) {
  switch (ch) {
    case '\t': return "&#x9;";
    case '\n': return "&#xA;";
    case '\r': return "&#xD;";
    case '&': return "&amp;";
    case '>': return "&gt;";
    case '<': return "&lt;";
    case '\'': return "&apos;";
    case '"': return "&quot;";
    // Null means the byte is kept. The parameter is unsigned so that UTF-8 bytes of 128 and up do
    // not count as control characters.
    default: return ch < 32 ? "_" : nullptr;
  }
}

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }
}  // namespace

bool BenchNeedsEscape(std::string_view value) {
  for (char ch : value)
    if (Replacement(static_cast<unsigned char>(ch)) != nullptr) return true;
  return false;
}

void BenchAppendEscaped(std::string_view value, std::string& out) {
  for (char ch : value) {
    const char* replacement = Replacement(static_cast<unsigned char>(ch));
    if (replacement != nullptr)
      out += replacement;
    else
      out += ch;
  }
}

std::string_view BenchFileName(std::string_view path) {
  // Trailing separators are dropped first, so a/b/ gives b.
  std::size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  return path.substr(start, end - start);
}

std::string_view BenchFileType(std::string_view path) {
  std::string_view name = BenchFileName(path);
  // Stops before index 0, so .prt has no type, while a.b.c gives c.
  for (std::size_t i = name.size(); i-- > 1;)
    if (name[i] == '.') return name.substr(i + 1);
  return std::string_view();
}
