/*
 * Compares two revisions of an assembly by part quantities and by instances. Consolidate turns
 * each tree into a table and merges its rows into one entry per part key; Compare pairs the
 * entries of A and B by that key and keeps those whose counts differ. The instance changes come
 * from TORVEBOMBomDiff and are then summed up the tree of B. Both tables must build before the
 * trees are compared, so a bad request ends the work early.
 */
#include "bom/TORVEBOMBomCompare.h"

#include <cstddef>
#include <cstdint>
#include <variant>
#include <string>
#include <unordered_map>
#include <utility>

#include "bom/TORVEBOMBomTable.h"
#include "bom/internal/TORVEBOMBomTrail.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {
using Kind = TORVEBOMBomChangeKind;
using Section = TORVEBOMBomSection;

// Indexed by the value of TORVEBOMBomSection, so the order must follow the enum; ParseSection
// turns a position here back into a section.
const char* const kSectionNames[kTORVEBOMBomSectionCount] = {"added",     "removed", "quantity", "moved",
                                                             "re-placed", "renamed", "property", "document"};

struct PartCount {
  std::string key;  // part number, else document key; then the unit of measure
  TORVEBOMBomPartDelta part;
};

// -1 when the table has no such column, which CellText turns into an empty text.
int ColumnOf(const TORVEBOMBomTable& table, const char* key) {
  for (int c = 0; c < table.GetColumnCount(); ++c)
    if (table.GetColumn(c).key == key) return c;
  return -1;
}

std::string CellText(const TORVEBOMBomTable& table, int row, int column) {
  return column < 0 ? std::string() : TORVEBOMBomValueText(table.GetCell(row, column));
}

// The consolidated quantities of one revision, one entry per part and unit of measure.
bool Consolidate(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomCompareOptions& options, const char* revision,
                 std::vector<PartCount>& parts, std::vector<double>& sums, std::vector<std::string>& notes,
                 std::string& error) {
  TORVEBOMBomRequest request;
  request.view = TORVEBOMBomView::Consolidated;
  request.rules = options.diff.rules;
  request.roles = options.roles;
  request.absentColumnsEmpty = true;
  request.columns = {"part-number", "document", "identifier", "quantity", "uom"};
  request.sums = options.sums;
  TORVEBOMBomTable table;
  if (!table.Build(tree, request, error)) {
    error = std::string(revision) + ": " + error;
    return false;
  }
  const int partNumber = ColumnOf(table, "part-number");
  const int document = ColumnOf(table, "document");
  const int identifier = ColumnOf(table, "identifier");
  const int quantity = ColumnOf(table, "quantity");
  const int uom = ColumnOf(table, "uom");
  std::unordered_map<std::string, std::size_t> index;
  for (int row = 0; row < table.GetRowCount(); ++row) {
    TORVEBOMBomPartDelta part;
    part.partNumber = CellText(table, row, partNumber);
    part.document = CellText(table, row, document);
    part.uom = CellText(table, row, uom);
    const std::string id = CellText(table, row, identifier);
    const TORVEBOMBomValue count = table.GetCell(row, quantity);
    // A count may come as a real or as an integer; a cell of another type adds 0.
    const double value = std::holds_alternative<double>(count)         ? std::get<double>(count)
                         : std::holds_alternative<std::int64_t>(count) ? static_cast<double>(std::get<std::int64_t>(count))
                                                                        : 0.0;
    // The key's parts cannot run into each other: each ends with a NUL.
    std::string key = part.partNumber.empty() ? "D" + (id.empty() ? part.document : id) : "P" + part.partNumber;
    // The leading P or D keeps a part number "100" apart from a document identified as "100". With
    // the unit in the key, one part counted in two units gives two entries.
    key += '\0' + part.uom + '\0';
    auto [entry, added] = index.emplace(key, parts.size());
    // The first row of a key supplies the texts and fixes the order; later rows add only their
    // count. The key is built before `part` is moved from.
    if (added) parts.push_back({key, std::move(part)});
    parts[entry->second].part.a += value;  // the count of this revision, whichever side it is
  }
  // Totals go out in the table's order, and Compare pairs them with options.sums by position.
  for (const TORVEBOMBomRollUp& rollUp : table.GetRollUps()) sums.push_back(rollUp.total);
  for (const TORVEBOMBomFinding& finding : table.GetFindings()) notes.push_back(std::string(revision) + ": " + finding.message);
  return true;
}
}  // namespace

bool TORVEBOMBomCompare::Compare(const TORVEBOMAssemblyTree& a, const TORVEBOMAssemblyTree& b,
                                 const TORVEBOMBomCompareOptions& options, TORVEBOMBomComparison& result,
                                 std::string& error) {
  // Clears what an earlier call left, so after a failure in Consolidate the result is empty.
  result = TORVEBOMBomComparison();
  std::vector<PartCount> partsA, partsB;
  std::vector<double> sumsA, sumsB;
  std::vector<std::string> findings;
  // B is not consolidated when A fails, so the error names the first revision that could not be
  // built.
  if (!Consolidate(a, options, "A", partsA, sumsA, findings, error) ||
      !Consolidate(b, options, "B", partsB, sumsB, findings, error))
    return false;

  const TORVEBOMAssemblyNode* rootA = a.GetNode(a.GetRoot());
  const TORVEBOMAssemblyNode* rootB = b.GetNode(b.GetRoot());
  // The note needs names, identifiers and GUIDs all without a match. An empty GUID is no evidence
  // of kinship, so two roots that both lack one still count as unrelated.
  if (rootA != nullptr && rootB != nullptr && !(rootA->name == rootB->name) && !(rootA->identifier == rootB->identifier) &&
      (rootA->guid.isEmpty() || !(rootA->guid == rootB->guid)))
    result.notes.push_back("the roots have nothing in common (A: " + rootA->name.toUTF8() + ", B: " + rootB->name.toUTF8() +
                           "): they are compared as two revisions of one product");
  std::vector<TORVEBOMBomChange> changes = TORVEBOMBomDiff::CompareStructure(a, b, options.diff, &result.notes);
  // Lengths are compared in A's unit: a unit of its own is a note, not a change.
  for (TORVEBOMBomChange& change : changes)
    if (change.kind != Kind::Unit) result.changes.push_back(std::move(change));
  result.findings = std::move(findings);

  // Consolidate has merged equal keys, so each key occurs once in partsA and the emplace drops
  // nothing.
  std::unordered_map<std::string, std::size_t> inA;
  for (std::size_t i = 0; i < partsA.size(); ++i) inA.emplace(partsA[i].key, i);
  std::vector<bool> seen(partsA.size(), false);
  for (PartCount& entry : partsB) {
    TORVEBOMBomPartDelta part = std::move(entry.part);
    // Consolidate left B's count in `a`, so it must be copied to `b` before `a` is cleared. A part
    // with 4 in A and 6 in B ends as a = 4, b = 6, with its texts taken from B.
    part.b = part.a;
    part.a = 0.0;
    auto found = inA.find(entry.key);
    if (found != inA.end()) {
      seen[found->second] = true;
      part.a = partsA[found->second].part.a;
    }
    // An exact comparison without tolerance; a part that only B has, with a count of 0, is dropped
    // here too.
    if (part.a != part.b) result.quantities.push_back(std::move(part));
  }
  // What no entry of B matched exists only in A. Its `a` already holds A's count and its `b` is
  // still 0, so it can be moved out unchanged.
  for (std::size_t i = 0; i < partsA.size(); ++i)
    if (!seen[i] && partsA[i].part.a != 0.0) result.quantities.push_back(std::move(partsA[i].part));
  for (std::size_t s = 0; s < options.sums.size() && s < sumsA.size() && s < sumsB.size(); ++s)
    result.sums.push_back({options.sums[s], sumsA[s], sumsB[s]});

  // Each change counts at its instance, then the counts go up to the root as the walk
  // leaves each instance: one pass, whatever the depth.
  result.below.assign(static_cast<std::size_t>(b.GetNodeCount()), 0);
  for (const TORVEBOMBomChange& change : result.changes) {
    // A removed instance has no node in B, so its change is charged to the anchor. An index
    // outside B is left uncounted.
    const int at = change.kind == Kind::Removed ? change.anchor : change.node;
    if (at >= 0 && at < b.GetNodeCount()) ++result.below[static_cast<std::size_t>(at)];
  }
  // An instance is left after everything below it, so its count is complete when it is added to
  // the parent. With 2 changes at a child and 1 at a grandchild, the child ends with 3 and passes
  // 3 to the root. Adding on entry would lose the deeper counts.
  for (TORVEBOMAssemblyWalker walk(b); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Leave) continue;
    const int parent = b.GetParent(walk.GetNode());
    if (parent >= 0) result.below[static_cast<std::size_t>(parent)] += result.below[static_cast<std::size_t>(walk.GetNode())];
  }
  return true;
}

TORVEBOMBomSection TORVEBOMBomCompare::SectionOf(TORVEBOMBomChangeKind kind) noexcept {
  switch (kind) {
    case Kind::Added: return Section::Added;
    case Kind::Removed: return Section::Removed;
    case Kind::Quantity: return Section::Quantity;
    case Kind::Moved: return Section::Moved;
    case Kind::Transform: return Section::Replaced;
    case Kind::Name: return Section::Renamed;
    case Kind::Document:
    case Kind::File: return Section::Document;
    default: return Section::Property;
  }
}

const char* TORVEBOMBomCompare::SectionName(TORVEBOMBomSection section) noexcept {
  // A value outside the enum, even a negative one, becomes an index past the end and gets the
  // neutral word "change".
  const auto index = static_cast<std::size_t>(section);
  return index < kTORVEBOMBomSectionCount ? kSectionNames[index] : "change";
}

// The text must match exactly, letter case included; `section` is left as it was when nothing
// matches.
bool TORVEBOMBomCompare::ParseSection(const std::string& text, TORVEBOMBomSection& section) noexcept {
  for (int i = 0; i < kTORVEBOMBomSectionCount; ++i)
    if (text == kSectionNames[i]) {
      section = static_cast<TORVEBOMBomSection>(i);
      return true;
    }
  return false;
}

std::string TORVEBOMBomCompare::PathOf(const TORVEBOMAssemblyTree& tree, int node) {
  return TORVEBOMBomTrail::BoundedPath(tree, node);
}
