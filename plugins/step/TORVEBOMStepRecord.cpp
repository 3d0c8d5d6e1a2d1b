/*
 * Turns a placement's twelve values into one text separated by spaces and back, through to_chars
 * and from_chars, which do not depend on the locale.
 */
#include "plugins/step/TORVEBOMStepRecord.h"

#include <charconv>

TORVString TORVEBOMStepRecord::Numbers(const TORVEBOMTransform& transform) {
  std::string text;
  for (double value : transform) {
    if (!text.empty()) text += ' ';
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    text.append(buffer, result.ptr);
  }
  return TORVString(text.c_str(), text.size(), "UTF-8");
}

// On false, `transform` may already hold the numbers read before the failure. A thirteenth number
// fails the text too.
bool TORVEBOMStepRecord::ParseNumbers(const std::string& text, TORVEBOMTransform& transform) {
  const char* p = text.c_str();
  for (double& value : transform) {
    while (*p == ' ') ++p;
    const char* end = text.c_str() + text.size();
    auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc() || result.ptr == p) return false;
    p = result.ptr;
  }
  while (*p == ' ') ++p;
  return *p == '\0';
}
