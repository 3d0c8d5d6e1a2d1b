#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomDiff.h"
#include "bom/TORVEBOMBomExport.h"
#include "bom/TORVEBOMBomRoles.h"

class TORVEBOMAssemblyTree;

// The sections of a change report, in the order a report shows them. Every change of
// the structure falls in one: a transform change is re-placed, a name change renamed,
// a document or file change document, every other value of an instance (and a
// document's property) property.
enum class TORVEBOMBomSection { Added, Removed, Quantity, Moved, Replaced, Renamed, Property, Document };
constexpr int kTORVEBOMBomSectionCount = 8;

// One part counted in both revisions: by its part number when the role is set, else by
// its document (identifier, else name), and its unit of measure. Delta is b - a.
struct TORVEBOMBomPartDelta {
  std::string partNumber;  // empty without the role
  std::string document;    // the document's name (B's when both have it)
  std::string uom;
  double a = 0.0;
  double b = 0.0;
};

// One --sum over both revisions: the roll-up total of Set.Parameter in A and in B.
struct TORVEBOMBomSumDelta {
  std::string parameter;
  double a = 0.0;
  double b = 0.0;
};

struct TORVEBOMBomCompareOptions {
  TORVEBOMBomDiffOptions diff;  // tolerances, matching, the inclusion rules of the quantities
  TORVEBOMBomRoles roles;
  std::vector<std::string> sums;
};

// What changed between two revisions, for review and for ordering.
struct TORVEBOMBomComparison {
  // The instance changes of TORVEBOMBomDiff::CompareStructure, in its order, but for
  // the unit change: B's lengths are compared in A's unit, and the notes say so once.
  std::vector<TORVEBOMBomChange> changes;
  // The parts whose consolidated quantity differs (added parts have a = 0, removed ones
  // b = 0), in order of first appearance in B, then those only A has. A part whose
  // instances moved without their count changing is not here.
  std::vector<TORVEBOMBomPartDelta> quantities;
  std::vector<TORVEBOMBomSumDelta> sums;
  // Sentences a reader must know about the pairing: different length units, GUIDs
  // carried twice.
  std::vector<std::string> notes;
  // The quantity engine's findings of either revision (prefixed "A: " or "B: "): what
  // the quantities were counted from.
  std::vector<std::string> findings;
  // Per instance of B: the changes at it and below it (a removed instance counts at
  // the B instance its nearest paired ancestor became).
  std::vector<int> below;
};

class TORVEBOMBOM_EXPORT TORVEBOMBomCompare {
 public:
  TORVEBOMBomCompare() = delete;
  // False with one sentence in `error` when a roll-up or role cannot be built (an
  // unknown Set.Parameter in both revisions, a tree without a root).
  static bool Compare(const TORVEBOMAssemblyTree& a, const TORVEBOMAssemblyTree& b,
                      const TORVEBOMBomCompareOptions& options, TORVEBOMBomComparison& result, std::string& error);
  static TORVEBOMBomSection SectionOf(TORVEBOMBomChangeKind kind) noexcept;
  // "added", "removed", "quantity", "moved", "re-placed", "renamed", "property",
  // "document"; the parse answers false for any other text.
  static const char* SectionName(TORVEBOMBomSection section) noexcept;
  static bool ParseSection(const std::string& text, TORVEBOMBomSection& section) noexcept;
  // The path of an instance as the changes give it (shortened beyond 4096 bytes).
  static std::string PathOf(const TORVEBOMAssemblyTree& tree, int node);
};
