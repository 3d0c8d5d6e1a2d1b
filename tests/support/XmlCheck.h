#pragma once
// The independent check of written XML: expat's verdict on a text.
#include <string>

namespace torvtest {

// Empty when expat parses `text` to its end without error, else expat's message with
// line and column.
std::string XmlError(const std::string& text);

}  // namespace torvtest
