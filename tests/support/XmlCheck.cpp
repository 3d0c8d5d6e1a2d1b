/*
 * Runs one text through a fresh expat parser and turns a failure into a message.
 */
#include "tests/support/XmlCheck.h"

#include <expat.h>

namespace torvtest {

std::string XmlError(const std::string& text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return "expat made no parser";
  std::string error;
  // XML_TRUE marks the text as complete, so an element left open is an error.
  if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
    error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
            std::to_string(XML_GetCurrentColumnNumber(parser));
  }
  XML_ParserFree(parser);
  return error;
}

}  // namespace torvtest
