#pragma once
#include <string>

namespace ebomhost {

// Text from a file made safe for a terminal line: control characters (below 0x20 and
// 0x7F) become \t, \n, \r or \xNN, so a hostile name can neither end a line
// early nor send escape sequences.
std::string TerminalText(const std::string& text);

}  // namespace ebomhost
