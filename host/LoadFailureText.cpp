#include "host/LoadFailureText.h"

#include <cstdio>
#include <fstream>

namespace ebomhost {
namespace {

// Where the SAX driver said the file stopped being well-formed, and why.
struct Stop {
  bool found = false;
  int line = 0;
  int column = 0;
  std::string reason;
};

Stop FindStop(const std::vector<HeldMessages::Message>& messages) {
  static const std::string kMark = " is not well-formed at line ";
  Stop stop;
  for (const HeldMessages::Message& message : messages) {
    if (message.first != TORVMessageKind::Error) continue;
    const std::size_t at = message.second.rfind(kMark);
    if (at == std::string::npos) continue;
    int consumed = 0;
    if (std::sscanf(message.second.c_str() + at + kMark.size(), "%d, column %d: %n", &stop.line, &stop.column,
                    &consumed) != 2 || consumed == 0)
      continue;
    stop.reason = message.second.substr(at + kMark.size() + static_cast<std::size_t>(consumed));
    while (!stop.reason.empty() && (stop.reason.back() == '\n' || stop.reason.back() == '\r')) stop.reason.pop_back();
    stop.found = true;
    return stop;
  }
  return stop;
}

// "not well-formed at line 1, column 1 (invalid token)", with a hint for an encoding
// the parser does not know.
std::string Describe(const Stop& stop, const char* what) {
  std::string reason = stop.reason;
  static const std::string kPrefix = "not well-formed (";
  if (reason.compare(0, kPrefix.size(), kPrefix) == 0 && reason.back() == ')')
    reason = reason.substr(kPrefix.size(), reason.size() - kPrefix.size() - 1);
  std::string text = std::string(what) + " at line " + std::to_string(stop.line) + ", column " +
                     std::to_string(stop.column) + " (" + reason + ")";
  if (stop.reason.find("encoding") != std::string::npos) text += "; save the file as UTF-8 or UTF-16";
  return text;
}
// The expat reason of a file that expands its entities beyond the limit.
bool IsEntityBomb(const Stop& stop) { return stop.reason.find("amplification") != std::string::npos; }

// The name of the file's first element, read from its first 64 KiB; empty when none
// stands there.
std::string RootElementName(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(64 * 1024, '\0');
  in.read(&head[0], static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  for (std::size_t at = head.find('<'); at != std::string::npos; at = head.find('<', at + 1)) {
    const char next = at + 1 < head.size() ? head[at + 1] : '\0';
    if (next == '?' || next == '!') continue;  // declaration, comment, doctype
    std::size_t end = at + 1;
    while (end < head.size() && head[end] != '>' && head[end] != '/' && head[end] != ' ' && head[end] != '\t' &&
           head[end] != '\r' && head[end] != '\n')
      ++end;
    return head.substr(at + 1, end - at - 1);
  }
  return std::string();
}
}  // namespace

std::string LoadFailureText(const LoadFailure& failure) {
  const Stop stop = FindStop(failure.messages);
  if (!failure.hasModel) {
    const std::string notEBom = failure.path + ": not an E-BOM file: ";
    if (failure.size == 0) return notEBom + "it is empty";
    if (stop.found && IsEntityBomb(stop))
      return "cannot read " + failure.path + ": refused: entity expansion beyond the safe limit (line " +
             std::to_string(stop.line) + ", column " + std::to_string(stop.column) + ")";
    if (stop.found) return notEBom + Describe(stop, "not well-formed");
    for (const HeldMessages::Message& message : failure.messages)
      if (message.first == TORVMessageKind::Error && message.second.find("XML Parsing of ") != 0)
        return "cannot read " + failure.path + ": it holds no E-BOM model";
    const std::string root = RootElementName(failure.path);
    const std::size_t colon = root.find(':');
    if (colon != std::string::npos && root.compare(colon + 1, std::string::npos, "E-BOM") == 0)
      return notEBom + "the E-BOM element is in a namespace (" + root.substr(0, colon) + "); E-BOM files use none";
    return notEBom + "well-formed XML without an E-BOM element";
  }
  if (stop.found && IsEntityBomb(stop))
    return "cannot read " + failure.path + ": refused: entity expansion beyond the safe limit (line " +
           std::to_string(stop.line) + ", column " + std::to_string(stop.column) + ")";
  if (stop.found)
    return "cannot read " + failure.path + ": it is not a well-formed E-BOM file: " + Describe(stop, "parsing stopped");
  if (failure.result.GetCode() == TORV_E_NOTREADY) return "cannot read " + failure.path + ": it has no root assembly";
  return "cannot read " + failure.path + ": it is not a well-formed E-BOM file";
}

}  // namespace ebomhost
