#pragma once
#include <cstddef>
#include <string>

namespace ebomhost {

// Text from a file made safe for a terminal line: tab, line feed and carriage return
// become \t, \n and \r, every other control character (below 0x20, 0x7F, U+0080 to
// U+009F), the line and paragraph separators U+2028 and U+2029 and the bidirectional
// controls (U+202A to U+202E, U+2066 to U+2069) become \uXXXX, so a hostile name can
// neither end a line early, send escape sequences nor show itself reversed. The text
// is UTF-8; a backslash stays as it is (paths keep their look).
std::string TerminalText(std::string text);
// The same in place for the end of `text` from `from` on; nothing is copied when that
// part holds nothing to escape.
void EscapeTerminalTail(std::string& text, std::size_t from);
// Whether `text` from `from` on holds only printable ASCII (0x20 to 0x7E): nothing to
// escape, and as many characters as bytes.
bool IsPrintableAscii(const std::string& text, std::size_t from);
// JSON text (UTF-8) with U+0085, U+2028 and U+2029 written as \u escapes: valid JSON
// either way, but a reader that splits JSON Lines on them would cut a record apart.
// They occur only inside strings, where the escape means the same character.
std::string JsonLineText(std::string json);

}  // namespace ebomhost
