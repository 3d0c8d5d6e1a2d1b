/*
 * Holds the table that gives a finding code its severity, meaning and suggested action, and finds
 * an entry by its code. The table is built on first use and not changed afterwards; the hash index
 * is built from it, also on first use, and points into it. Both are function-local statics, whose
 * initialization C++ makes thread-safe, so checks on several threads can look codes up at once.
 */
#include "check/TORVEBOMFindingCodes.h"

#include <string_view>
#include <unordered_map>

#include "check/internal/TORVEBOMCodes.h"

namespace {
using S = TORVEBOMSeverity;
namespace C = TORVEBOMCodes;
}  // namespace

const char* TORVEBOMSeverityName(TORVEBOMSeverity severity) noexcept {
  // There is no default case, so a compiler can warn when a new severity has no name here. Info
  // and a value outside the enum leave the switch and get "info", so the function still returns a
  // valid string.
  switch (severity) {
    case S::Error:
      return "error";
    case S::Warning:
      return "warning";
    case S::Info:
      break;
  }
  return "info";
}

// The reference stays valid until the program ends, and so do pointers to the entries, because the
// const vector is never resized.
const std::vector<TORVEBOMFindingCode>& TORVEBOMFindingCodes() {
  // A row gives code, severity, meaning, action and the reserved flag, in the struct's order. A
  // new code needs its row here, or the lookup below answers null for it.
  static const std::vector<TORVEBOMFindingCode> codes{
      {C::kDroppedMarkedMissing, S::Error, "instance dropped: its document is marked missing in the file",
       "restore the document and export again, or read without --drop-missing", false},
      {C::kDroppedFileNotFound, S::Error, "instance dropped: its document's file is not at the path tried",
       "put the file at the path given, or find where it went with --search-path", false},
      {C::kKeptMarkedMissing, S::Error, "instance kept as missing: its document is marked missing",
       "as for L101; the instance stays without geometry", false},
      {C::kKeptFileNotFound, S::Error, "instance kept as missing: its document's file is not found",
       "as for L102; the instance stays without geometry", false},
      {C::kUnregisteredRefLink, S::Error, "the instance's RefLink names no registered document or reference",
       "export again with the document, or correct the RefLink; the instance stays unbound", false},
      {C::kRefLinkCycle, S::Warning,
       "RefLink cycle: an assembly's definition places itself again, directly or through others (once per cycle)",
       "break the cycle in the source system; expanding the definitions would never end", false},
      {C::kNoRefLink, S::Error, "the instance's RefLink is empty or absent: it names no document",
       "export again with the instance's RefLink; the instance stays unbound", false},
      {C::kNonFiniteTransform, S::Warning, "a transform value is not finite", "correct the placement", false},
      {C::kSingularTransform, S::Warning, "singular placement (determinant near 0): the instance collapses",
       "correct the placement", false},
      {C::kNotOrthonormal, S::Warning, "placement is not orthonormal (scaled or sheared) beyond 1e-6",
       "correct the placement; most CAD systems refuse it", false},
      {C::kMirroring, S::Warning, "mirroring placement (negative determinant)",
       "use a mirrored part instead, unless mirroring is meant", false},
      {C::kNoPlacement, S::Info,
       "no placement given: the instance has no Position element, so its transform reads as all zero",
       "nothing when the file means none; exports that need a placement use the identity", false},
      {C::kDuplicateSiblingIdentifier, S::Warning, "two sibling instances share one identifier",
       "give each instance its own identifier; tools that match by identifier see one of them", false},
      {C::kDuplicateFileIdentifier, S::Info,
       "one instance identifier is used under different assemblies (once per identifier)",
       "nothing when identifiers are meant to be unique per assembly only", false},
      {C::kDoublePlacement, S::Warning, "two siblings place the same document with the same transform",
       "remove the second instance unless two coincident parts are meant", false},
      {C::kRootReplaced, S::Error,
       "a later Root element replaced the root assembly read before it, whose instances are dropped",
       "export the file again: a file has one Root element", false},
      {C::kNotRead, S::Info,
       "the file holds elements or attributes that the reading does not take (counted per name, once per file)",
       "nothing when they are not needed; convert does not carry them into the file it writes", false},
      {C::kDocumentNeverPlaced, S::Warning,
       "a document is registered but no instance places it and no reference or representation uses it",
       "remove it from the export, or place it", false},
      {C::kInconsistentParamType, S::Warning,
       "one property-set parameter has different value types on different instances (once per parameter)",
       "export the parameter with one type", false},
      {C::kReferenceWithoutRepresentation, S::Warning, "a reference has no representation",
       "export the reference with its shape representation", false},
      {C::kUnboundRepresentation, S::Warning, "a representation is bound to no shape document",
       "export the shape document that the representation names", false},
  };
  return codes;
}

// Answers a pointer into the static table, which the caller must not free. The match is exact:
// "L102" gives the row for a file not found, "l102" gives null.
const TORVEBOMFindingCode* TORVEBOMFindFindingCode(const std::string& code) {
  // Every finding a check makes looks its code up: by hash, not along the table.
  static const std::unordered_map<std::string_view, const TORVEBOMFindingCode*> byCode = [] {
    // The keys are views of the codes' string literals, which last as long as the program, so no
    // text is copied and no key can dangle.
    std::unordered_map<std::string_view, const TORVEBOMFindingCode*> entries;
    // The loop must bind by reference, since the address of a loop copy would be dead after its
    // turn. emplace keeps an entry already there, so of two rows with one code the first would be
    // found.
    for (const TORVEBOMFindingCode& entry : TORVEBOMFindingCodes()) entries.emplace(entry.code, &entry);
    return entries;
  }();
  const auto found = byCode.find(code);
  return found != byCode.end() ? found->second : nullptr;
}
