/*
 * Words a failed load as one sentence, using the messages held during the reading, the file's size
 * and the load result. FindStop looks for the place where parsing ended and Describe words it.
 * LoadFailureText then tries the causes from the most specific to the most general, first for a
 * file that gave no model and then for one that did, so the order of its tests decides which
 * sentence is shown.
 */
#include "host/LoadFailureText.h"

#include <cstdio>

#include "host/MessageWords.h"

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
    // The last occurrence is taken, so the same words earlier in the message, in a file name for
    // instance, do not mislead the search.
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
  // Unwraps "not well-formed (invalid token)" to "invalid token", as the sentence has its own
  // opening words. An empty reason fails the compare, so back() is not reached on it.
  if (reason.compare(0, kPrefix.size(), kPrefix) == 0 && reason.back() == ')')
    reason = reason.substr(kPrefix.size(), reason.size() - kPrefix.size() - 1);
  std::string text = std::string(what) + " at line " + std::to_string(stop.line) + ", column " +
                     std::to_string(stop.column) + " (" + reason + ")";
  if (stop.reason.find("encoding") != std::string::npos) text += "; save the file as UTF-8 or UTF-16";
  return text;
}
}  // namespace

std::string LoadFailureText(const LoadFailure& failure) {
  const Stop stop = FindStop(failure.messages);
  if (!failure.hasModel) {
    const std::string notEBom = failure.path + ": not an E-BOM file: ";
    if (failure.size == 0) return notEBom + "it is empty";
    // Tested ahead of the general stop, which would otherwise describe a refused entity expansion
    // as malformed XML.
    if (stop.found && IsEntityExpansionLimit(stop.reason))
      return "cannot read " + failure.path + ": " + EntityExpansionRefused(stop.line, stop.column);
    if (stop.found) return notEBom + Describe(stop, "not well-formed");
    // Errors that begin with "XML Parsing of " do not count here. If there are no others, the root
    // element is looked at next.
    for (const HeldMessages::Message& message : failure.messages)
      if (message.first == TORVMessageKind::Error && message.second.find("XML Parsing of ") != 0)
        return "cannot read " + failure.path + ": it holds no E-BOM model";
    const std::string namespaced = NamespacedRootWords(failure.path);
    if (!namespaced.empty()) return notEBom + namespaced;
    return notEBom + "well-formed XML without an E-BOM element";
  }
  // From here on a model exists, so the sentences no longer deny that this is an E-BOM file. A
  // known stop is told before the result code is consulted.
  if (stop.found && IsEntityExpansionLimit(stop.reason))
    return "cannot read " + failure.path + ": " + EntityExpansionRefused(stop.line, stop.column);
  if (stop.found)
    return "cannot read " + failure.path + ": it is not a well-formed E-BOM file: " + Describe(stop, "parsing stopped");
  if (failure.result.GetCode() == TORV_E_NOTREADY) return "cannot read " + failure.path + ": it has no root assembly";
  return "cannot read " + failure.path + ": it is not a well-formed E-BOM file";
}

}  // namespace ebomhost
