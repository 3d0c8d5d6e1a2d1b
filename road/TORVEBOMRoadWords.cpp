/*
 * Rewords parser messages by matching fixed pieces of their text, and looks into a file's
 * beginning to explain a root element that carries a prefix. The matching depends on the exact
 * wording of the messages: a warning in another form is passed on unchanged, and a root that does
 * not fit gives an empty string.
 */
#include "road/TORVEBOMRoadWords.h"

#include <cstdio>
#include <fstream>

namespace {
// The name of the file's first element, from its first 64 KiB; empty when none stands there.
std::string RootElementName(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(64 * 1024, '\0');
  in.read(&head[0], static_cast<std::streamsize>(head.size()));
  // Cut to what was really read. A file that cannot be opened gives zero bytes, and so an empty
  // name.
  head.resize(static_cast<std::size_t>(in.gcount()));
  for (std::size_t at = head.find('<'); at != std::string::npos; at = head.find('<', at + 1)) {
    const char next = at + 1 < head.size() ? head[at + 1] : '\0';
    if (next == '?' || next == '!') continue;  // declaration, comment, doctype
    // The name runs to white space, '/' or '>', so `<ns0:E-BOM version=` gives "ns0:E-BOM". A name
    // that meets the end of the buffer is returned as far as it goes.
    std::size_t end = at + 1;
    while (end < head.size() && head[end] != '>' && head[end] != '/' && head[end] != ' ' && head[end] != '\t' &&
           head[end] != '\r' && head[end] != '\n')
      ++end;
    return head.substr(at + 1, end - at - 1);
  }
  return std::string();
}
}  // namespace

std::string TORVEBOMRoadWords::ExternalEntityWords(const std::string& warning) {
  static const std::string kSystemId = ", system id = ";
  int line = 0;
  int column = 0;
  const std::size_t system = warning.find(kSystemId);
  // sscanf must fill both numbers; the system id is found separately, as it stands at the end,
  // after a public id of any length.
  if (system == std::string::npos ||
      std::sscanf(warning.c_str(), "Warning at line = %d, col = %d, public Id = ", &line, &column) != 2)
    return warning;
  return "external entity \"" + warning.substr(system + kSystemId.size()) + "\" not read (line " +
         std::to_string(line) + ", column " + std::to_string(column) + ")";
}

// One word decides, so a parser with other wording for this limit would not be recognised.
bool TORVEBOMRoadWords::IsEntityExpansionLimit(const std::string& reason) { return reason.find("amplification") != std::string::npos; }

std::string TORVEBOMRoadWords::EntityExpansionRefused(int line, int column) {
  return "refused: entity expansion beyond the safe limit (line " + std::to_string(line) + ", column " +
         std::to_string(column) + ")";
}

std::string TORVEBOMRoadWords::NamespacedRootWords(const std::string& path) {
  const std::string root = RootElementName(path);
  const std::size_t colon = root.find(':');
  // The whole rest after the colon must be equal: "ns0:E-BOM" passes, while "E-BOM" and
  // "ns0:E-BOMs" give an empty string.
  if (colon == std::string::npos || root.compare(colon + 1, std::string::npos, "E-BOM") != 0) return std::string();
  return "the E-BOM element is in a namespace (" + root.substr(0, colon) + "); E-BOM files use none";
}
