#pragma once
#include <string>

#include "platform/base/TORVString.h"
#include "plugins/step/TORVEBOMStepExport.h"

// The strings of an ISO 10303-21 file. Written: a quote doubled, a backslash doubled,
// printable ASCII as it is, every other character (non-ASCII, control characters)
// as \X2\hhhh\X0\ (or \X4\00hhhhhh\X0\ beyond the basic plane), so that no text can end
// a string or break a line. Read: the same directives plus \X\hh (ISO 8859-1), \S\c
// (the upper half of the code page), \Pc\ (a page switch, ISO 8859-1 assumed),
// \N\ and UTF-8 bytes as they stand; what is not a directive is kept as written.
class TORVEBOMSTEP_EXPORT TORVEBOMStepText {
 public:
  TORVEBOMStepText() = delete;
  // Appends 'text' with its quotes to `out`.
  static void AppendQuoted(std::string& out, const TORVString& text);
  static void AppendQuoted(std::string& out, const std::string& utf8);
  // The UTF-8 text of the characters between the quotes of a string as the file holds
  // them (with quotes still doubled).
  static std::string Decode(const char* begin, const char* end);
  // The same, appended to `out`.
  static void DecodeAppend(std::string& out, const char* begin, const char* end);
};
