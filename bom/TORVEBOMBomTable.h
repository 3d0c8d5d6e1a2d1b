#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bom/TORVEBOMBomExport.h"
#include "bom/TORVEBOMBomRoles.h"
#include "bom/TORVEBOMBomRules.h"
#include "bom/TORVEBOMBomValue.h"
#include "bom/TORVEBOMBomWalk.h"
#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;

// indented: one row per included instance, parents first (the root at level 0);
// flat: one row per document of a leaf instance, its total quantity over the product;
// consolidated: one row per document below the root, parts and sub-assemblies;
// single-level: the direct children of one sub-assembly, one row per document;
// multi-level: one row per (parent document, component document), the quantity per
// one parent, the form an ERP BOM import takes. Each sub-assembly document is laid out
// once, from its first instance in the file; rows follow the file, parents first.
// In every grouped view a document counted in two units of measure makes one row per
// unit (and a finding), never one sum.
enum class TORVEBOMBomView { Indented, Flat, Consolidated, SingleLevel, MultiLevel };

// What to tabulate. Column keys (letter case ignored): item, level, path, name,
// identifier, document, file, type, quantity, uom (also: unit), status, config,
// layer, visible, suppressed, reflink, instances, pid, pname, guid, the roles
// part-number, description, revision, for the multi-level view parent and
// parent-part-number, and "Set.Parameter" for the value of a property-set parameter
// (the instance's own sets first, then its document's; ordinary sets before BIM
// sets). In a grouped view a parameter cell, or one of an instance's own values (path,
// level, config, layer, visible, suppressed, reflink, pid, pname, guid), whose
// instances differ holds "(N values)" and GetCellValues gives the values with their
// counts. Each entry of `sums` adds a
// column "Set.Parameter total" and a roll-up.
struct TORVEBOMBomRequest {
  TORVEBOMBomView view = TORVEBOMBomView::Indented;
  TORVEBOMBomRules rules;
  // Empty names are recognised by their common names; "none" switches a role off.
  TORVEBOMBomRoles roles;
  // Grouped views: one row per value of this Set.Parameter (added as a column).
  std::string splitBy;
  // A Set.Parameter or role column the tree has no parameter for stays, empty, instead
  // of failing the build: what one table over several files wants after the first.
  bool absentColumnsEmpty = false;
  // single-level only: the sub-assembly, names from the root joined by '/' (the form of
  // TORVEBOMAssemblyTree::GetPath); empty for the root.
  std::string path;
  // Empty for TORVEBOMBomTable::DefaultColumns(view).
  std::vector<std::string> columns;
  // Columns after those, each unless one of them has its key already (marked `extra`):
  // what a front end offers to show beside the defaults.
  std::vector<std::string> moreColumns;
  std::vector<std::string> sums;
  // The length unit the metadata names; TORV_UNIT_NONE for the tree's.
  TORVUnit unit = TORV_UNIT_NONE;
};

// Something about the data the table was built from that a BOM reader must know: a
// quantity that is no count, a part in two units of measure, a role parameter missing
// on some parts, a part number shared by documents, sub-assembly instances that hold
// different children (multi-level). `code` is a stable word, `message` one sentence.
struct TORVEBOMBomFinding {
  std::string code;
  std::string message;
  std::vector<int> occurrences;  // of the walk, when the finding is about instances
};

// The distinct values of a grouped cell and how many instances have each (nothing
// for instances without the parameter), in order of first appearance.
using TORVEBOMBomValueCounts = std::vector<std::pair<TORVEBOMBomValue, int>>;

struct TORVEBOMBomColumn {
  std::string key;    // as requested: "quantity", "Material.Mass_kg", "sum:Material.Mass_kg"
  std::string title;  // "Quantity", "Material.Mass_kg", "Material.Mass_kg total"
  // Every row of one document (GetRowDocument) has the same cell here: a writer that
  // measures the cells of a million rows measures such a column once per document.
  bool perDocument = false;
  bool extra = false;  // one of TORVEBOMBomRequest::moreColumns
};

// One --sum: the parameter times the quantity over the included leaf instances
// (sub-assemblies add up their leaves). Leaves without the value, or whose value is
// not a number, are listed and not counted.
struct TORVEBOMBomRollUp {
  std::string parameter;
  double total = 0.0;
  std::vector<int> lacking;     // occurrences of leaves without the value
  std::vector<int> notNumeric;  // occurrences of leaves whose value is no number
  std::vector<std::string> notNumericText;  // the value of each of those as the file gives it
};

// A BOM view as rows and typed cells, computed from one walk; cells are made when
// asked for, so a million-row view costs a few words per row. Row order is stable:
// first appearance in the file. The tree is borrowed and must outlive the table.
//
//   TORVEBOMBomTable table;
//   std::string error;
//   if (!table.Build(tree, request, error)) report(error);
//   for (int r = 0; r < table.GetRowCount(); ++r)
//     for (int c = 0; c < table.GetColumnCount(); ++c) use(table.GetCell(r, c));
class TORVEBOMBOM_EXPORT TORVEBOMBomTable {
 public:
  TORVEBOMBomTable();
  ~TORVEBOMBomTable();
  TORVEBOMBomTable(const TORVEBOMBomTable&) = delete;
  TORVEBOMBomTable& operator=(const TORVEBOMBomTable&) = delete;
  TORVEBOMBomTable(TORVEBOMBomTable&&) noexcept;
  TORVEBOMBomTable& operator=(TORVEBOMBomTable&&) noexcept;

  // item, level, path, name, part-number, description, revision, document, file,
  // quantity, uom, status for the indented view; level, item, parent-part-number,
  // parent, part-number, document, description, quantity, uom, status for the
  // multi-level view; item, part-number, document, description, revision, identifier,
  // file, quantity, uom, status otherwise. Build leaves out the roles the file has no
  // parameter for.
  static std::vector<std::string> DefaultColumns(TORVEBOMBomView view);
  // "indented", "flat", "consolidated", "single-level", "multi-level"; the parse
  // answers false for any other text and leaves `view` untouched.
  static const char* ViewName(TORVEBOMBomView view) noexcept;
  static bool ParseView(const std::string& text, TORVEBOMBomView& view) noexcept;

  // Walks the tree and lays out the view. False, with one sentence in `error` and the
  // table empty, for an unknown column, a Set.Parameter that no property set of the
  // tree carries (with the nearest names), a role column without a parameter, a path
  // that names no instance, or a tree without a root.
  bool Build(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRequest& request, std::string& error);

  int GetRowCount() const noexcept;
  int GetColumnCount() const noexcept;
  const TORVEBOMBomColumn& GetColumn(int column) const;
  // Nothing (monostate) for a cell without a value or an index out of range. Paths and
  // item numbers build on those of the row asked for before, so rows in order cost the
  // least; the table remembers that row, so one table serves one thread at a time.
  TORVEBOMBomValue GetCell(int row, int column) const;
  // Appends TORVEBOMBomValueText(GetCell(row, column), decimalPoint) to `out` without
  // making the value: what a writer of millions of cells wants. Answers whether the
  // cell holds a text (false for a number, a yes/no, nothing or an index out of range).
  bool AppendCellText(int row, int column, std::string& out, char decimalPoint = '.') const;
  // True, with the values and their counts (nothing for instances without a value),
  // for a grouped cell whose instances differ.
  bool GetCellValues(int row, int column, TORVEBOMBomValueCounts& out) const;
  // The row's level in the indented and multi-level views (0 for the root, a
  // component its level below it); 0 in the other views.
  int GetRowLevel(int row) const noexcept;
  // The row's instance: the instance itself (indented) or the first instance of the
  // row's document in the file; -1 out of range.
  int GetRowNode(int row) const noexcept;
  // The row's document index in the tree, -1 for none.
  int GetRowDocument(int row) const noexcept;

  // ("view", ...), ("unit", ...) the length unit, the rules of
  // TORVEBOMBomDescribeRules, the role parameters: ("part number", "Set.Parameter"),
  // ..., ("quantity", ... or "1 per instance"), ("uom", ... or "EA"), then
  // ("split by", ...) and ("path", ...) for the single-level view.
  const std::vector<std::pair<std::string, std::string>>& GetMetadata() const noexcept;
  // In the order: quantities, units of measure, roles, shared part numbers, parents.
  const std::vector<TORVEBOMBomFinding>& GetFindings() const noexcept;
  const std::vector<TORVEBOMBomRollUp>& GetRollUps() const noexcept;
  // Occurrences the view leaves out because their RefLink names no document (those
  // below the sub-assembly in the single-level view).
  const std::vector<int>& GetUnresolved() const noexcept;
  // The walk behind the table; occurrence indexes of the roll-ups and GetUnresolved
  // refer to it. Null before a successful Build.
  const TORVEBOMBomWalk* GetWalk() const noexcept;
  // The instance path of an occurrence (names from the root, '/', as the tree's
  // GetPath), UTF-8; beyond 4 KiB shortened to ".../" and its last components.
  std::string GetPath(int occurrence) const;
  // How many paths (of the Path column and of GetPath) were shortened so far.
  int GetShortenedPaths() const noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
