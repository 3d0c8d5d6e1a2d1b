#pragma once
#include <cstddef>
#include <string>

namespace ebomhost {

// Text from a file made safe for a terminal line: tab, line feed and carriage return
// become \t, \n and \r, every other control character (below 0x20, 0x7F, U+0080 to
// U+009F) and the line and paragraph separators U+2028 and U+2029 become \uXXXX, so a
// hostile name can neither end a line early nor send escape sequences. The text is
// UTF-8; a backslash stays as it is (paths keep their look).
std::string TerminalText(std::string text);
// The same in place for the end of `text` from `from` on; nothing is copied when that
// part holds nothing to escape.
void EscapeTerminalTail(std::string& text, std::size_t from);
// Whether `text` from `from` on holds only printable ASCII (0x20 to 0x7E): nothing to
// escape, and as many characters as bytes.
bool IsPrintableAscii(const std::string& text, std::size_t from);

}  // namespace ebomhost
