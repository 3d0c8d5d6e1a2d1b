#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomExport.h"
#include "bom/TORVEBOMBomRules.h"
#include "bom/TORVEBOMBomValue.h"

class TORVEBOMAssemblyTree;

enum class TORVEBOMBomChangeKind {
  Added, Removed, Moved, Name, Transform, Document, File, Configuration, Colour, Layer, Visibility,
  Suppression, Property, DocumentProperty, Quantity, Unit
};

// One difference between two trees A and B. `path` is the instance path in B (in A for
// Removed), names from the root joined by '/'; Moved also gives the path in A in
// `fromPath`. `detail` names the property ("Set.Parameter") or, in the quantity
// comparison and for DocumentProperty, the document's identifier. `before` and `after`
// are A's and B's values; nothing (monostate) where one side has none.
struct TORVEBOMBomChange {
  TORVEBOMBomChangeKind kind = TORVEBOMBomChangeKind::Added;
  std::string path;
  std::string fromPath;
  std::string detail;
  TORVEBOMBomValue before;
  TORVEBOMBomValue after;
  // The instance: in B, in A for Removed; -1 for document and unit changes. `anchor`
  // is, for Removed, the B instance its nearest paired ancestor became (-1: none).
  int node = -1;
  int anchor = -1;
};

// What instances are paired by: Auto takes GUIDs when both revisions carry them, else
// identifiers where the instances have them, else names; the others force one key.
// Under Guid an instance without a GUID, and under Guid or Auto one whose GUID another
// instance of its revision carries too, is paired by its identifier instead.
enum class TORVEBOMBomMatch { Auto, Guid, Identifier, Name };

struct TORVEBOMBomDiffOptions {
  // Transform values (the translation in the unit of A) that differ by no more than
  // this are equal; so are colour components.
  double tolerance = 1e-6;
  // Two rotations closer than this angle (radians) are equal.
  double angleTolerance = 1e-6;
  TORVEBOMBomMatch match = TORVEBOMBomMatch::Auto;
  // Used by CompareQuantities only: the structure comparison sees every instance.
  TORVEBOMBomRules rules;
};

// The diff of two revisions of a structure. Instances are matched by their path of
// identifiers (an instance without an identifier by its document and name); siblings
// with the same key are paired in file order. An unmatched instance of B and one of A
// with the same identifier are the same instance moved to another parent. The result
// is in a stable order: B's instances in file order (added, moved, changed), then the
// instances of A that were removed, in A's order; document properties last.
class TORVEBOMBOM_EXPORT TORVEBOMBomDiff {
 public:
  TORVEBOMBomDiff() = delete;
  // `notes`, when given, receives one sentence per GUID carried by more than one
  // instance of a revision and one for revisions in different length units.
  static std::vector<TORVEBOMBomChange> CompareStructure(const TORVEBOMAssemblyTree& a, const TORVEBOMAssemblyTree& b,
                                                         const TORVEBOMBomDiffOptions& options,
                                                         std::vector<std::string>* notes = nullptr);
  // The consolidated quantities per document (keyed by identifier, else name): Added
  // and Removed documents and Quantity changes, in order of first appearance in B,
  // then the documents only A has. `path` holds the document name.
  static std::vector<TORVEBOMBomChange> CompareQuantities(const TORVEBOMAssemblyTree& a, const TORVEBOMAssemblyTree& b,
                                                          const TORVEBOMBomDiffOptions& options);
  // "added", "removed", "moved", "name", "transform", "document", "file",
  // "configuration", "colour", "layer", "visibility", "suppression", "property",
  // "document property", "quantity", "unit".
  static const char* KindName(TORVEBOMBomChangeKind kind) noexcept;
  // One line for a person: "<kind> <path>[ from <fromPath>][ <detail>][: <before> -> <after>]".
  static std::string Describe(const TORVEBOMBomChange& change);
};
