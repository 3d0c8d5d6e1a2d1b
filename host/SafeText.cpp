/*
 * Escapes control bytes one at a time and copies all others, so UTF-8 text passes unchanged.
 */
#include "host/SafeText.h"

#include <cstdio>

namespace ebomhost {

std::string TerminalText(const std::string& text) {
  std::string safe;
  safe.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      safe += "\\t";
    } else if (c == '\n') {
      safe += "\\n";
    } else if (c == '\r') {
      safe += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
      safe += escaped;
    } else {
      safe += c;
    }
  }
  return safe;
}

}  // namespace ebomhost
