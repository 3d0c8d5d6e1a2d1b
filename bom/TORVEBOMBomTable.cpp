/*
 * Turns an assembly tree into a bill-of-materials table. Build resolves roles and columns first,
 * walks the tree into pre-order occurrences, classifies them by unit and split value, sums the
 * roll-ups and then lays out the rows. The indented view makes its rows on request from the
 * occurrences, while the grouped views merge occurrences into stored rows and keep differing
 * values with their counts. Cells are read through TextOf, which points at text already held, and
 * Cell, which makes a value for the rest. The const getters share mutable caches, so reading one
 * table from several threads needs a lock outside.
 */
#include "bom/TORVEBOMBomTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "bom/TORVEBOMBomCatalog.h"
#include "bom/TORVEBOMBomParameter.h"
#include "bom/internal/TORVEBOMBomRoleSet.h"
#include "bom/internal/TORVEBOMBomTrail.h"
#include "bom/internal/TORVEBOMBomVariants.h"
#include "bom/internal/TORVEBOMBomLower.h"
#include "plugins/assembly/TORVEBOMAssemblyText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
// What a cell is computed from. Parameter, Sum and Absent have no key in kFields: AddColumn and
// AddSum assign them, Absent being a column that was asked for, is not in the file and stays
// empty.
enum class Field {
  Item, Level, Path, Name, Identifier, Document, File, Type, Quantity, Unit, Status,
  Config, Layer, Visible, Suppressed, RefLink, Instances, Parameter, Sum, Pid, PName, Guid, Parent, ParentPartNumber,
  Absent
};

struct FieldName {
  const char* key;
  const char* title;
  Field field;
};
// AddColumn compares these keys with the requested one after TORVEBOMBomLower, so they are written
// in lower case. Two keys may lead to one field, as "uom" and "unit" do.
constexpr FieldName kFields[] = {
    {"item", "Item", Field::Item},           {"level", "Level", Field::Level},
    {"path", "Path", Field::Path},           {"name", "Name", Field::Name},
    {"identifier", "Identifier", Field::Identifier}, {"document", "Document", Field::Document},
    {"file", "File", Field::File},           {"type", "Type", Field::Type},
    {"quantity", "Quantity", Field::Quantity}, {"uom", "UoM", Field::Unit}, {"unit", "UoM", Field::Unit},
    {"status", "Status", Field::Status},     {"config", "Configuration", Field::Config},
    {"layer", "Layer", Field::Layer},        {"visible", "Visible", Field::Visible},
    {"suppressed", "Suppressed", Field::Suppressed}, {"reflink", "RefLink", Field::RefLink},
    {"instances", "Instances", Field::Instances},
    {"pid", "PID", Field::Pid},              {"pname", "PName", Field::PName},
    {"guid", "GUID", Field::Guid},           {"parent", "Parent", Field::Parent},
    {"parent-part-number", "Parent part number", Field::ParentPartNumber},
};

// The roles that make columns of their own. Quantity and UnitOfMeasure are not among them, because
// the "quantity" and "uom" fields already show what those roles supply.
constexpr TORVEBOMBomRole kColumnRoles[] = {TORVEBOMBomRole::PartNumber, TORVEBOMBomRole::Description,
                                            TORVEBOMBomRole::Revision};

// Whether two parameters hold the same value (both absent counts as the same).
bool SameValue(const TORVEBOMAssemblyParam* a, const TORVEBOMAssemblyParam* b) {
  // Two absent parameters end here, as does one parameter object compared with itself, without a
  // look at the text.
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  // The type counts as well as the text, so equal text under two value types is kept as two
  // values.
  return a->valueType == b->valueType && a->value == b->value;
}

// Whether the field's cell depends on the row's document alone (or on nothing).
bool PerDocument(Field field, TORVEBOMBomView view) {
  switch (field) {
    case Field::Document:
    case Field::File:
    case Field::Type:
      return true;
    // A grouped row takes these two from its document, but the indented view takes them from the
    // node (see TextOf), where instances of one document can differ.
    case Field::Name:
    case Field::Identifier:
      return view != TORVEBOMBomView::Indented;
    default:
      return false;
  }
}

// How one column gets its cells. The specs run parallel to the columns, so the two are pushed
// together or a column index would reach the wrong spec. Where `instance` is set, the cell comes
// from instanceValue and instanceMixed and not from the row's first occurrence.
struct ColumnSpec {
  Field field = Field::Item;
  int parameter = -1;  // index into Impl::parameters (Parameter) or the roll-ups (Sum)
  int instance = -1;   // grouped views: index among the columns of instance values
};

// The columns whose cell is a value of the instance itself: a grouped row shows it only
// where its instances agree.
bool OfInstance(Field field) {
  // A field listed here needs its case in InstanceValue too, which otherwise gives an empty value
  // for it.
  switch (field) {
    case Field::Path:
    case Field::Level:
    case Field::Config:
    case Field::Layer:
    case Field::Visible:
    case Field::Suppressed:
    case Field::RefLink:
    case Field::Pid:
    case Field::PName:
    case Field::Guid:
      return true;
    default:
      return false;
  }
}

bool SameCell(const TORVEBOMBomValue& a, const TORVEBOMBomValue& b) { return a == b; }

// Counts one more instance's value into a grouped cell: `first` holds the first
// instance's; where a later one differs, `list` names the entry of `lists` that holds
// every value with its count (the `before` instances so far all had `first`).
template <typename Value, typename Same>
void Tally(Value value, int before, Value& first, std::int32_t& list,
           std::vector<std::vector<std::pair<Value, int>>>& lists, Same same) {
  // A value the instances share is stored once, and a list is made at the first difference.
  // Counting A, A, B, A: the first A goes to `first`, the second changes nothing, B opens the list
  // with {A, 2} and adds {B, 1}, and the last A raises its entry to {A, 3}.
  if (before == 0) {
    first = std::move(value);
    return;
  }
  // RowFor starts each cell's list at -1, so 0 or more means that the instances already differ.
  if (list < 0) {
    if (same(value, first)) return;
    list = static_cast<std::int32_t>(lists.size());
    lists.push_back({{first, before}});
  }
  auto& values = lists[static_cast<std::size_t>(list)];
  // Searching in order keeps the values as they first appeared; the cost grows with the number of
  // distinct values in the cell.
  auto found = std::find_if(values.begin(), values.end(), [&](const auto& v) { return same(v.first, value); });
  if (found != values.end())
    ++found->second;
  else
    values.emplace_back(std::move(value), 1);
}

// One line of the table. In a grouped view `occurrence` stands for the whole row wherever a cell
// needs a node, such as the status or the parent, and `index` times the row width finds its
// parameter and instance cells.
struct Row {
  int occurrence = -1;  // the instance, or the first instance of the document
  int document = -1;
  double quantity = 0.0;
  int instances = 0;
  std::size_t sums = 0;  // offset of the row's sums in Impl::rowSums (grouped views)
  int index = 0;         // the row's own number from 0
  std::int32_t uom = 0;     // into Impl::uomNames
  std::int32_t split = -1;  // the value of the split-by parameter, -1 for none
  int next = -1;            // the next row of the same group key (another unit or value)
};

// A cell that is a text the tree or the table already holds, so that it can be copied
// out without making a value; `kind` Other for every other cell.
struct TextCell {
  // Nothing is a final answer, the empty cell, while Other tells the caller to ask Cell.
  enum class Kind { Other, Nothing, Utf16, Utf8 } kind = Kind::Other;
  const TORVString* utf16 = nullptr;
  const std::string* utf8 = nullptr;
};

// Sum of one roll-up below each occurrence and how many leaves gave a value to it.
struct Subtotals {
  std::vector<double> value;
  std::vector<std::int32_t> counted;
};
}  // namespace

struct TORVEBOMBomTable::Impl {
  // Not owned. Cells are read from the tree when asked for, so it has to stay alive and unchanged
  // for as long as the table is used.
  const TORVEBOMAssemblyTree* tree = nullptr;
  TORVEBOMBomView view = TORVEBOMBomView::Indented;
  std::unique_ptr<TORVEBOMBomWalk> walk;
  // Where the last path or item number was made: rows asked for in order build on it.
  mutable std::unique_ptr<TORVEBOMBomTrail> trail;
  mutable std::string itemText;  // a grouped row's item number, made when asked for
  // Paths shortened by GetPath (the trail counts its own).
  mutable int shortenedElsewhere = 0;
  std::string unitName;
  std::vector<TORVEBOMBomColumn> columns;
  std::vector<ColumnSpec> specs;
  std::vector<TORVEBOMBomParameter> parameters;
  std::vector<TORVEBOMBomParameter> sumParameters;
  TORVEBOMBomRoleSet roles;
  bool splitting = false;
  TORVEBOMBomParameter split;
  // The unit of measure of each occurrence (empty: all "EA") and their names.
  std::vector<std::int32_t> uomOf;
  // Entry 0 has to stay "EA": an occurrence with index 0, and any occurrence while uomOf is empty,
  // reads its unit from here.
  std::vector<std::string> uomNames{"EA"};
  std::vector<std::int32_t> splitOf;
  std::vector<int> firstOf;  // the first occurrence of each document
  // Grouped views: the parameter of each (row, parameter column) from the row's first
  // instance, and where the instances differ, the values with their counts.
  std::vector<const TORVEBOMAssemblyParam*> cellParam;
  // -1 while the row's instances agree, otherwise the index of their list in `mixed`.
  std::vector<std::int32_t> cellMixed;
  std::vector<std::vector<std::pair<const TORVEBOMAssemblyParam*, int>>> mixed;
  // The same for the columns of instance values (OfInstance): the first instance's
  // value of each (row, column) and where they differ, the values with their counts.
  int instanceColumns = 0;
  std::vector<TORVEBOMBomValue> instanceValue;
  std::vector<std::int32_t> instanceMixed;
  std::vector<TORVEBOMBomValueCounts> instanceLists;
  TORVEBOMBomValue InstanceValue(Field field, int occurrence) const;
  std::vector<TORVEBOMBomFinding> findings;
  // Multi-level: which instances of a document hold the same children.
  std::unique_ptr<TORVEBOMBomVariants> variants;
  mutable std::string parentText;
  // The rows of the grouped views; the indented view's rows are the occurrences
  // themselves and are made when asked for.
  std::vector<Row> rows;
  int rootDocument = -1;
  // The index of -1 in the initial value matches no row, so the first request fills it.
  mutable Row indentedRow{-1, -1, 0.0, 0, 0, -1, 0, -1, -1};  // the last one made, asked for once per cell
  std::vector<double> rowSums;
  std::vector<std::int32_t> rowCounted;
  std::vector<Subtotals> subtotals;
  std::vector<TORVEBOMBomRollUp> rollUps;
  std::vector<int> unresolved;
  std::vector<std::pair<std::string, std::string>> metadata;

  // Taken from the request: a role or Set.Parameter column that the file lacks is then added empty
  // instead of failing Build.
  bool absentColumnsEmpty = false;
  bool AddColumn(const std::string& key, std::string& error);
  bool AddSum(const std::string& key, std::string& error);
  void Classify();
  void RollUp(int scope);
  void LayOut(int scope);
  void Group(const std::vector<int>& occurrences);
  void GroupByParent();
  int RowFor(int& first, int occurrence, int document);
  void Count(Row& row, int occurrence, double quantity);
  int DocumentOf(int occurrence) const noexcept;
  // The variants exist only once GroupByParent has run, so outside the multi-level view the number
  // is 1 and no variant text appears.
  int VariantNumber(int occurrence) const noexcept { return variants ? variants->NumberOf(occurrence) : 1; }
  int RowCount() const noexcept;
  Row RowAt(int index) const noexcept;
  TORVEBOMBomValue Cell(const Row& row, const ColumnSpec& spec) const;
  TextCell TextOf(const Row& row, const ColumnSpec& spec) const;
  TORVEBOMBomTrail& TrailAt(const Row& row) const;
  std::string Status(const TORVEBOMBomOccurrence& occurrence, const TORVEBOMAssemblyNode& node) const;
};

// Tries the key as a built-in field, then as a role, then as a Set.Parameter name, and the first
// match wins. The roles have to be resolved before, since a role column copies its parameter from
// them. On false nothing was added and `error` says why.
bool TORVEBOMBomTable::Impl::AddColumn(const std::string& key, std::string& error) {
  const std::string lower = TORVEBOMBomLower(key);
  for (const FieldName& name : kFields) {
    if (lower == name.key) {
      columns.push_back({key, name.title, PerDocument(name.field, view)});
      specs.push_back({name.field, -1});
      // Slots are numbered in column order, and instanceColumns ends up as the width of one row in
      // instanceValue. All columns therefore have to be added before the first row is made, or the
      // cell offsets would shift.
      if (view != TORVEBOMBomView::Indented && OfInstance(name.field)) specs.back().instance = instanceColumns++;
      return true;
    }
  }
  for (TORVEBOMBomRole role : kColumnRoles) {
    if (lower != TORVEBOMBomRoleKey(role)) continue;
    if (!roles.Has(role) && absentColumnsEmpty) {
      columns.push_back({key, TORVEBOMBomRoleTitle(role)});
      specs.push_back({Field::Absent, -1});
      return true;
    }
    if (!roles.Has(role)) {
      error = std::string("no ") + TORVEBOMBomRoleKey(role) + " parameter in the file: name it with --" +
              TORVEBOMBomRoleKey(role) + " Set.Parameter";
      return false;
    }
    columns.push_back({key, TORVEBOMBomRoleTitle(role)});
    // The size is taken before the push, so it is the index of the parameter added on the next
    // line.
    specs.push_back({Field::Parameter, static_cast<int>(parameters.size())});
    parameters.push_back(roles.Get(role));
    return true;
  }
  TORVEBOMBomParameter parameter;
  // A key without a dot cannot name a Set.Parameter, so it fails even with absentColumnsEmpty: a
  // mistyped column name is reported and not shown as an empty column.
  if (key.find('.') == std::string::npos) {
    error = "unknown column \"" + key + "\" (a property value is a column named Set.Parameter)" +
            TORVEBOMBomCatalog::Suggestion(*tree, key);
    return false;
  }
  // With absentColumnsEmpty, a dotted name that the file lacks becomes an empty column under its
  // own name; without it, the same lookup below ends in the error.
  if (!TORVEBOMBomParameter::Find(*tree, key, parameter) && absentColumnsEmpty) {
    columns.push_back({key, key});
    specs.push_back({Field::Absent, -1});
    return true;
  }
  if (!TORVEBOMBomParameter::Find(*tree, key, parameter)) {
    error = "no property set of the file has the parameter \"" + key + "\"" + TORVEBOMBomCatalog::Suggestion(*tree, key);
    return false;
  }
  columns.push_back({key, key});
  specs.push_back({Field::Parameter, static_cast<int>(parameters.size())});
  parameters.push_back(std::move(parameter));
  return true;
}

// Adds the column, the parameter and the roll-up in step, so that one index names the same sum in
// sumParameters, rollUps, subtotals and a row's part of rowSums. A parameter that the file lacks
// is an error here whatever absentColumnsEmpty says.
bool TORVEBOMBomTable::Impl::AddSum(const std::string& key, std::string& error) {
  TORVEBOMBomParameter parameter;
  if (!TORVEBOMBomParameter::Find(*tree, key, parameter)) {
    error = "no property set of the file has the parameter \"" + key + "\" to sum";
    return false;
  }
  columns.push_back({"sum:" + key, key + " total"});
  specs.push_back({Field::Sum, static_cast<int>(sumParameters.size())});
  sumParameters.push_back(std::move(parameter));
  TORVEBOMBomRollUp rollUp;
  rollUp.parameter = key;
  rollUps.push_back(std::move(rollUp));
  return true;
}

// Leaves give value x quantity; each occurrence then holds the sum of its subtree
// (occurrences are in pre-order, so one backward pass adds children into parents).
// Only leaves inside the scope's subtree are listed as lacking.
void TORVEBOMBomTable::Impl::RollUp(int scope) {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = walk->GetOccurrences();
  const std::size_t count = occurrences.size();
  const int scopeLevel = occurrences[static_cast<std::size_t>(scope)].level;
  // The scope's subtree is the run of deeper levels right after it. With levels 0 1 1 2 2 1 and
  // scope 2, the run covers occurrences 3 and 4, and scopeEnd becomes 5.
  std::size_t scopeEnd = static_cast<std::size_t>(scope) + 1;
  while (scopeEnd < count && occurrences[scopeEnd].level > scopeLevel) ++scopeEnd;
  subtotals.resize(sumParameters.size());
  for (std::size_t s = 0; s < sumParameters.size(); ++s) {
    Subtotals& sub = subtotals[s];
    sub.value.assign(count, 0.0);
    sub.counted.assign(count, 0);
    TORVEBOMBomRollUp& rollUp = rollUps[s];
    for (std::size_t o = 0; o < count; ++o) {
      const TORVEBOMBomOccurrence& occurrence = occurrences[o];
      // A value held by an assembly itself is not read, as its leaves supply the sum. An
      // unresolved leaf adds nothing and is not listed as lacking either.
      if (!occurrence.IsLeaf() || occurrence.unresolved) continue;
      const bool inScope = o >= static_cast<std::size_t>(scope) && o < scopeEnd;
      const TORVEBOMAssemblyParam* param = sumParameters[s].OfNode(*tree, occurrence.node);
      if (param == nullptr) {
        if (inScope) rollUp.lacking.push_back(static_cast<int>(o));
        continue;
      }
      TORVEBOMBomValue value = TORVEBOMBomParameter::Typed(*param);
      double number = 0.0;
      // The index of the variant tells the kind: 2 is an integer, 3 a double, 4 a text that counts
      // if it parses as a number. The test for 4 has to come first in the last branch, because
      // std::get on another kind would throw. What is left over is noted as not numeric when it
      // lies in scope.
      if (value.index() == 2)
        number = static_cast<double>(std::get<std::int64_t>(value));
      else if (value.index() == 3)
        number = std::get<double>(value);
      else if (value.index() != 4 || !TORVEBOMBomParseNumber(std::get<std::string>(value), number)) {
        if (inScope) {
          rollUp.notNumeric.push_back(static_cast<int>(o));
          rollUp.notNumericText.push_back(param->value.toUTF8());
        }
        continue;
      }
      // The quantity is multiplied in here, once: a value of 2.5 at quantity 4 gives 10. Count
      // later adds these sums to the rows without multiplying again.
      sub.value[o] = number * occurrence.quantity;
      sub.counted[o] = 1;
    }
    // Runs from count - 1 down to 1 and leaves out the root, which has no parent to add to. With
    // levels 0 1 2 and 10 at the leaf, occurrence 1 receives the 10 before it is itself added to
    // the root.
    for (std::size_t o = count; o-- > 1;) {
      const std::size_t up = static_cast<std::size_t>(occurrences[o].parent);
      sub.value[up] += sub.value[o];
      sub.counted[up] += sub.counted[o];
    }
    // The total is that of the scope, which in the single-level view may be an assembly below the
    // root.
    rollUp.total = sub.value[static_cast<std::size_t>(scope)];
  }
}

// The root node may name no document of its own, and the tree's root document is used then, so
// that the rows below it have a parent to show. For other occurrences a negative index is passed
// on, and callers have to test for it.
int TORVEBOMBomTable::Impl::DocumentOf(int occurrence) const noexcept {
  if (occurrence == 0) {
    const int own = tree->GetNode(walk->GetOccurrences()[0].node)->document;
    return own >= 0 ? own : rootDocument;
  }
  return tree->GetNode(walk->GetOccurrences()[static_cast<std::size_t>(occurrence)].node)->document;
}

// The unit of measure and the split-by value of every occurrence, and the first
// occurrence of every document.
void TORVEBOMBomTable::Impl::Classify() {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = walk->GetOccurrences();
  // Set before the loop, because DocumentOf falls back on it for occurrence 0.
  rootDocument = tree->GetRootDocument();
  firstOf.assign(static_cast<std::size_t>(tree->GetDocumentCount()), -1);
  for (std::size_t o = 0; o < occurrences.size(); ++o) {
    const int document = DocumentOf(static_cast<int>(o));
    if (document >= 0 && firstOf[static_cast<std::size_t>(document)] < 0)
      firstOf[static_cast<std::size_t>(document)] = static_cast<int>(o);
  }
  // Gives equal texts one number, in the order of first appearance. The size of `names` is the
  // number a new text would get; emplace keeps the old number when the text is known.
  auto intern = [](std::unordered_map<std::string, std::int32_t>& ids, std::vector<std::string>& names,
                   std::string text) {
    auto [at, added] = ids.emplace(text, static_cast<std::int32_t>(names.size()));
    if (added) names.push_back(std::move(text));
    return at->second;
  };
  if (roles.Has(TORVEBOMBomRole::UnitOfMeasure)) {
    const TORVEBOMBomParameter& uom = roles.Get(TORVEBOMBomRole::UnitOfMeasure);
    // Seeded to match uomNames, so a part that spells out "EA" shares index 0 with the parts that
    // name no unit and they land in one row.
    std::unordered_map<std::string, std::int32_t> ids{{"EA", 0}};
    uomOf.assign(occurrences.size(), 0);
    // The root is passed over here and in the split loop below: it is no row of a grouped view and
    // keeps the default.
    for (std::size_t o = 1; o < occurrences.size(); ++o) {
      const TORVEBOMAssemblyParam* param = uom.OfNode(*tree, occurrences[o].node);
      if (param != nullptr && !param->value.isEmpty()) uomOf[o] = intern(ids, uomNames, param->value.toUTF8());
    }
  }
  if (splitting) {
    std::unordered_map<std::string, std::int32_t> ids;
    std::vector<std::string> names;
    splitOf.assign(occurrences.size(), -1);
    std::string key;
    for (std::size_t o = 1; o < occurrences.size(); ++o) {
      const TORVEBOMAssemblyParam* param = split.OfNode(*tree, occurrences[o].node);
      if (param == nullptr) continue;
      // The type leads the key, so type 2 with text 10 gives "2:10" and the same text under
      // another type splits off. Instances without the parameter keep -1 and form a group of their
      // own.
      key = std::to_string(param->valueType) + ':' + param->value.toUTF8();
      splitOf[o] = intern(ids, names, key);
    }
  }
}

// The row of `document` with the occurrence's unit of measure and split-by value,
// made when there is none; `first` is the first row of the group key.
int TORVEBOMBomTable::Impl::RowFor(int& first, int occurrence, int document) {
  const std::size_t o = static_cast<std::size_t>(occurrence);
  const std::int32_t uom = uomOf.empty() ? 0 : uomOf[o];
  const std::int32_t value = splitOf.empty() ? -1 : splitOf[o];
  // Points at the link and not at the row, so that the loop ends on the very place where a new row
  // is hooked in: `first` for an empty chain, otherwise the `next` of the last row.
  int* link = &first;
  while (*link >= 0) {
    const Row& row = rows[static_cast<std::size_t>(*link)];
    if (row.uom == uom && row.split == value) return *link;
    link = &rows[static_cast<std::size_t>(*link)].next;
  }
  // The new index is written through `link` before the push, because push_back may move the rows
  // and leave the pointer dangling.
  const int index = static_cast<int>(rows.size());
  *link = index;
  // The arrays below grow by one row's width in the same step, which keeps a cell at row index
  // times width. With 2 sums, the row with index 3 finds rowSums at size 6 and takes 6 as its
  // offset.
  rows.push_back({occurrence, document, 0.0, 0, rowSums.size(), index, uom, value, -1});
  rowSums.resize(rowSums.size() + sumParameters.size(), 0.0);
  rowCounted.resize(rowCounted.size() + sumParameters.size(), 0);
  cellParam.resize(cellParam.size() + parameters.size(), nullptr);
  cellMixed.resize(cellMixed.size() + parameters.size(), -1);
  instanceValue.resize(instanceValue.size() + static_cast<std::size_t>(instanceColumns));
  instanceMixed.resize(instanceMixed.size() + static_cast<std::size_t>(instanceColumns), -1);
  return index;
}

// Adds one instance to a row: its quantity, its roll-ups, and its parameter values,
// keeping every value apart where the instances differ.
void TORVEBOMBomTable::Impl::Count(Row& entry, int o, double quantity) {
  const std::size_t at = static_cast<std::size_t>(o);
  const int node = walk->GetOccurrences()[at].node;
  entry.quantity += quantity;
  // The count before this instance tells Tally whether it is the first and, at the first
  // difference, how many instances shared the old value.
  const int before = entry.instances++;
  for (std::size_t s = 0; s < sumParameters.size(); ++s) {
    // The sum of the instance's whole subtree is added, so an assembly's row in the consolidated
    // view includes the leaves below it.
    rowSums[entry.sums + s] += subtotals[s].value[at];
    rowCounted[entry.sums + s] += subtotals[s].counted[at];
  }
  // With 3 parameter columns, the row with index 2 owns the cells 6 to 8.
  const std::size_t cells = static_cast<std::size_t>(entry.index) * parameters.size();
  for (std::size_t p = 0; p < parameters.size(); ++p) {
    const std::size_t cell = cells + p;
    Tally(parameters[p].OfNode(*tree, node), before, cellParam[cell], cellMixed[cell], mixed, SameValue);
  }
  if (instanceColumns == 0) return;
  const std::size_t base = static_cast<std::size_t>(entry.index) * static_cast<std::size_t>(instanceColumns);
  // The instance columns are found through the specs, because their slots are numbered apart from
  // the other columns.
  for (const ColumnSpec& spec : specs) {
    if (spec.instance < 0) continue;
    const std::size_t cell = base + static_cast<std::size_t>(spec.instance);
    Tally(InstanceValue(spec.field, o), before, instanceValue[cell], instanceMixed[cell], instanceLists, SameCell);
  }
}

// An instance's own value in a column of OfInstance, as the indented view shows it.
TORVEBOMBomValue TORVEBOMBomTable::Impl::InstanceValue(Field field, int o) const {
  const TORVEBOMBomOccurrence& occurrence = walk->GetOccurrences()[static_cast<std::size_t>(o)];
  const TORVEBOMAssemblyNode& node = *tree->GetNode(occurrence.node);
  switch (field) {
    case Field::Path:
      return TORVEBOMBomTrail::BoundedPath(*tree, occurrence.node);
    case Field::Level:
      return static_cast<std::int64_t>(occurrence.level);
    case Field::Config:
      return node.configName.toUTF8();
    case Field::Layer:
      // A negative layer means that there is none, and it is shown as an empty cell.
      return node.layer < 0 ? TORVEBOMBomValue() : TORVEBOMBomValue(static_cast<std::int64_t>(node.layer));
    case Field::Visible:
      return node.visible;
    case Field::Suppressed:
      return node.suppressed;
    case Field::RefLink:
      return node.refLinkId.toUTF8();
    case Field::Pid:
      return node.pid.toUTF8();
    case Field::PName:
      return node.pname.toUTF8();
    case Field::Guid:
      return node.guid.toUTF8();
    default:
      return {};
  }
}

// Makes one row per document, unit and split value, in the order in which they first appear among
// `selected`. It adds each occurrence's `quantity`, where GroupByParent adds the `multiplicity`.
void TORVEBOMBomTable::Impl::Group(const std::vector<int>& selected) {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = walk->GetOccurrences();
  std::vector<int> rowOfDocument(static_cast<std::size_t>(tree->GetDocumentCount()), -1);
  for (int o : selected) {
    const TORVEBOMBomOccurrence& occurrence = occurrences[static_cast<std::size_t>(o)];
    // An unresolved instance has no document to index rowOfDocument with, so it is listed apart
    // before the lookup.
    if (occurrence.unresolved) {
      unresolved.push_back(o);
      continue;
    }
    const int document = tree->GetNode(occurrence.node)->document;
    // RowFor gives an index and not a reference, since making a row can move the others.
    const int row = RowFor(rowOfDocument[static_cast<std::size_t>(document)], o, document);
    Count(rows[static_cast<std::size_t>(row)], o, occurrence.quantity);
  }
}

// One row per (parent, component) from the first instance of each parent; the
// quantity is per one parent. A parent is a document with the children it holds: an
// instance of a document that holds other children than its first instance (compared
// all the way down) is a variant of its own, laid out apart and named a finding, so
// that the quantities multiplied out always give the flat view's.
void TORVEBOMBomTable::Impl::GroupByParent() {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = walk->GetOccurrences();
  const std::size_t count = occurrences.size();
  std::vector<int> documentOf(count);
  for (std::size_t o = 0; o < count; ++o) documentOf[o] = DocumentOf(static_cast<int>(o));
  // Built from documents and units together, and kept in the Impl because the status and parent
  // cells ask for variant numbers later.
  variants = std::make_unique<TORVEBOMBomVariants>(*walk, documentOf, uomOf);
  for (std::size_t o = 1; o < count; ++o) {
    const int document = documentOf[o];
    const std::int32_t variant = variants->Of(static_cast<int>(o));
    // Each variant is reported once, at its first occurrence, and from number 2 on; number 1 needs
    // no finding.
    if (document < 0 || variants->First(variant) != static_cast<int>(o) || variants->Number(variant) < 2) continue;
    const int first = firstOf[static_cast<std::size_t>(document)];
    findings.push_back({"parents-differ",
                        tree->GetPath(occurrences[o].node).toUTF8() + " holds other children than " +
                            tree->GetPath(occurrences[static_cast<std::size_t>(first)].node).toUTF8() +
                            ", an instance of the same document; the multi-level view lists it as variant " +
                            std::to_string(variants->Number(variant)),
                        {first, static_cast<int>(o)}});
  }
  // Maps a pair of parent variant and component variant to the head of its chain of rows.
  std::unordered_map<std::uint64_t, int> rowOfPair;
  std::vector<int> orphaned;  // children of an unresolved instance, which no row can name as parent
  for (std::size_t o = 1; o < count; ++o) {
    const TORVEBOMBomOccurrence& occurrence = occurrences[o];
    if (occurrence.unresolved) {
      unresolved.push_back(static_cast<int>(o));
      continue;
    }
    // Tested before the check for the parent's first instance, so that the finding counts the
    // children of all such parents.
    if (documentOf[static_cast<std::size_t>(occurrence.parent)] < 0) {
      orphaned.push_back(static_cast<int>(o));
      continue;
    }
    const std::int32_t parent = variants->Of(occurrence.parent);
    // Further instances of a variant hold the same children, and counting them would inflate the
    // quantity per parent: two equal frames with 4 bolts each still give 4.
    if (variants->First(parent) != occurrence.parent) continue;
    // The parent goes into the high 32 bits and the component into the low ones, so parent 2 and
    // component 5 give 8589934597. The casts to uint32_t keep a sign from spreading into the
    // parent's half. As the component is a variant too, two variants of one document under the
    // same parent get a row each.
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(parent)) << 32 |
                              static_cast<std::uint32_t>(variants->Of(static_cast<int>(o)));
    // A new pair starts with -1, the empty chain. RowFor writes the row's index through the
    // reference, so the next instance of the pair finds it.
    auto [at, added] = rowOfPair.emplace(key, -1);
    (void)added;
    const int row = RowFor(at->second, static_cast<int>(o), tree->GetNode(occurrence.node)->document);
    Count(rows[static_cast<std::size_t>(row)], static_cast<int>(o), occurrence.multiplicity);
  }
  if (!orphaned.empty())
    findings.push_back({"below-unresolved",
                        std::to_string(orphaned.size()) + (orphaned.size() == 1 ? " instance is" : " instances are") +
                            " below an instance whose RefLink names no document, first " +
                            tree->GetPath(occurrences[static_cast<std::size_t>(orphaned.front())].node).toUTF8() +
                            ": the multi-level view has no parent row for them (the flat view counts them)",
                        orphaned});
}

void TORVEBOMBomTable::Impl::LayOut(int scope) {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = walk->GetOccurrences();
  std::vector<int> selected;
  switch (view) {
    case TORVEBOMBomView::Indented:
      return;
    case TORVEBOMBomView::MultiLevel:
      GroupByParent();
      return;
    case TORVEBOMBomView::Flat:
      // Starts at 1, so the root is never a row.
      for (std::size_t o = 1; o < occurrences.size(); ++o)
        if (occurrences[o].IsLeaf()) selected.push_back(static_cast<int>(o));
      break;
    case TORVEBOMBomView::Consolidated:
      // Assemblies and leaves are both taken, so an assembly and the parts inside it each have a
      // row, and the quantities of all rows do not add up to a part count.
      for (std::size_t o = 1; o < occurrences.size(); ++o) selected.push_back(static_cast<int>(o));
      break;
    case TORVEBOMBomView::SingleLevel:
      for (std::size_t o = static_cast<std::size_t>(scope) + 1; o < occurrences.size(); ++o) {
        // The first occurrence at the scope's level or above ends its subtree. Deeper ones are
        // passed over by the parent test, which leaves the direct children.
        if (occurrences[o].level <= occurrences[static_cast<std::size_t>(scope)].level) break;
        if (occurrences[o].parent == scope) selected.push_back(static_cast<int>(o));
      }
      break;
  }
  Group(selected);
}

int TORVEBOMBomTable::Impl::RowCount() const noexcept {
  return static_cast<int>(view == TORVEBOMBomView::Indented ? walk->GetOccurrences().size() : rows.size());
}

// Expects an index in range, which the public getters check beforehand. The row is returned as a
// copy, so the next request may overwrite the cached one.
Row TORVEBOMBomTable::Impl::RowAt(int index) const noexcept {
  if (view != TORVEBOMBomView::Indented) return rows[static_cast<std::size_t>(index)];
  if (indentedRow.index == index) return indentedRow;
  const TORVEBOMBomOccurrence& occurrence = walk->GetOccurrences()[static_cast<std::size_t>(index)];
  int document = tree->GetNode(occurrence.node)->document;
  // The same fallback as in DocumentOf, for a root node that names no document.
  if (index == 0 && document < 0) document = rootDocument;
  // The unit stays at its default of 0, because TextOf looks up uomOf for an indented row instead
  // of the row's own member.
  indentedRow = {index, document, occurrence.quantity, 1, 0, index};
  return indentedRow;
}

// Moves the one shared trail to the row's occurrence. Text taken from it has to be used before the
// next call moves it on.
TORVEBOMBomTrail& TORVEBOMBomTable::Impl::TrailAt(const Row& row) const {
  if (!trail) trail = std::make_unique<TORVEBOMBomTrail>(*walk);
  trail->MoveTo(row.occurrence);
  return *trail;
}

std::string TORVEBOMBomTable::Impl::Status(const TORVEBOMBomOccurrence& occurrence,
                                           const TORVEBOMAssemblyNode& node) const {
  std::string status;
  // Joins the marks with a comma, as in "missing, hidden".
  auto add = [&status](const char* mark) { status += status.empty() ? mark : std::string(", ") + mark; };
  if (occurrence.missing) add("missing");
  if (occurrence.unresolved) add("unresolved");
  // The instances behind a grouped row can differ in these two, and the node given here is just
  // the first of them, so the marks are left to the indented view.
  if (view == TORVEBOMBomView::Indented) {
    if (!node.visible) add("hidden");
    if (node.suppressed) add("suppressed");
  }
  return status;
}

// Answers the cells whose text is already held or can be put into a scratch string, and returns
// Other for the rest. Cell and AppendCellText both ask here first, so a text field has its case
// here and not in Cell.
TextCell TORVEBOMBomTable::Impl::TextOf(const Row& row, const ColumnSpec& spec) const {
  const TORVEBOMBomOccurrence& occurrence = walk->GetOccurrences()[static_cast<std::size_t>(row.occurrence)];
  const TORVEBOMAssemblyNode& node = *tree->GetNode(occurrence.node);
  const TORVEBOMAssemblyDocument* document = tree->GetDocument(row.document);
  const bool indented = view == TORVEBOMBomView::Indented;
  // The two helpers keep the address of what they are given, so a temporary must not be passed to
  // them.
  auto utf16 = [](const TORVString& text) { return TextCell{TextCell::Kind::Utf16, &text, nullptr}; };
  auto utf8 = [](const std::string& text) { return TextCell{TextCell::Kind::Utf8, nullptr, &text}; };
  auto ofDocument = [&](TORVString TORVEBOMAssemblyDocument::*member) {
    return document == nullptr ? TextCell{TextCell::Kind::Nothing, nullptr, nullptr} : utf16(document->*member);
  };
  if (spec.instance >= 0) return {};  // a grouped row's instance value: Cell answers it
  switch (spec.field) {
    case Field::Item:
      // A multi-level row shows the item number of its first instance in the tree; the other
      // grouped views count their rows from 1.
      if (indented || view == TORVEBOMBomView::MultiLevel) return utf8(TrailAt(row).GetShownItem());
      // Written to a member because the returned cell only points at the text, and a local string
      // would be gone by then.
      itemText = std::to_string(row.index + 1);
      return utf8(itemText);
    // Reached in the indented view alone: a grouped path column has an instance slot and has
    // returned above.
    case Field::Path:
      return utf8(TrailAt(row).GetShownPath());
    case Field::Name:
      return indented ? utf16(node.name) : ofDocument(&TORVEBOMAssemblyDocument::name);
    case Field::Identifier:
      return indented ? utf16(node.identifier) : ofDocument(&TORVEBOMAssemblyDocument::identifier);
    case Field::Document:
      return ofDocument(&TORVEBOMAssemblyDocument::name);
    case Field::File:
      return ofDocument(&TORVEBOMAssemblyDocument::filePath);
    case Field::Type:
      return ofDocument(&TORVEBOMAssemblyDocument::type);
    case Field::Unit: {
      // The row's own unit is set for grouped rows; an indented row reads uomOf, where an empty
      // vector means that all units are "EA".
      std::int32_t uom = row.uom;
      if (indented) uom = uomOf.empty() ? 0 : uomOf[static_cast<std::size_t>(row.occurrence)];
      return utf8(uomNames[static_cast<std::size_t>(uom)]);
    }
    case Field::Parent: {
      if (occurrence.parent < 0) return TextCell{TextCell::Kind::Nothing, nullptr, nullptr};
      const TORVEBOMAssemblyDocument* parent = tree->GetDocument(DocumentOf(occurrence.parent));
      if (parent == nullptr) return TextCell{TextCell::Kind::Nothing, nullptr, nullptr};
      const int number = VariantNumber(occurrence.parent);
      // Number 1 is shown by the document's name alone, while number 2 of a document "Frame" reads
      // "Frame (variant 2)".
      if (number <= 1) return utf16(parent->name);
      parentText = parent->name.toUTF8() + " (variant " + std::to_string(number) + ")";
      return utf8(parentText);
    }
    case Field::Config:
      return utf16(node.configName);
    case Field::RefLink:
      return utf16(node.refLinkId);
    case Field::Pid:
      return utf16(node.pid);
    case Field::PName:
      return utf16(node.pname);
    case Field::Guid:
      return utf16(node.guid);
    default:
      return {};
  }
}

// Gives the cell as a value the caller owns. Texts found by TextOf are copied out, so they outlast
// the scratch strings.
TORVEBOMBomValue TORVEBOMBomTable::Impl::Cell(const Row& row, const ColumnSpec& spec) const {
  const TextCell text = TextOf(row, spec);
  switch (text.kind) {
    case TextCell::Kind::Nothing:
      return {};
    case TextCell::Kind::Utf16:
      return text.utf16->toUTF8();
    case TextCell::Kind::Utf8:
      return *text.utf8;
    case TextCell::Kind::Other:
      break;
  }
  if (spec.instance >= 0) {
    // The same offset that Count used for writing, row index times width plus slot.
    const std::size_t cell = static_cast<std::size_t>(row.index) * static_cast<std::size_t>(instanceColumns) +
                             static_cast<std::size_t>(spec.instance);
    const std::int32_t list = instanceMixed[cell];
    // Instances on three different layers show as "(3 values)"; GetCellValues gives the values
    // themselves with their counts.
    if (list >= 0) return "(" + std::to_string(instanceLists[static_cast<std::size_t>(list)].size()) + " values)";
    return instanceValue[cell];
  }
  const TORVEBOMBomOccurrence& occurrence = walk->GetOccurrences()[static_cast<std::size_t>(row.occurrence)];
  const TORVEBOMAssemblyNode& node = *tree->GetNode(occurrence.node);
  const bool indented = view == TORVEBOMBomView::Indented;
  switch (spec.field) {
    case Field::Level:
      return static_cast<std::int64_t>(occurrence.level);
    case Field::Quantity:
      return TORVEBOMBomNumber(row.quantity);
    case Field::Status:
    {
      std::string status = Status(occurrence, node);
      // Joined to the marks of Status, so a multi-level row can read "missing, variant 2".
      const int number = VariantNumber(row.occurrence);
      if (number > 1) status += (status.empty() ? "variant " : ", variant ") + std::to_string(number);
      return status;
    }
    case Field::Layer:
      if (node.layer < 0) return {};
      return static_cast<std::int64_t>(node.layer);
    case Field::Visible:
      return node.visible;
    case Field::Suppressed:
      return node.suppressed;
    case Field::Instances:
      return static_cast<std::int64_t>(row.instances);
    case Field::Parameter: {
      const TORVEBOMBomParameter& parameter = parameters[static_cast<std::size_t>(spec.parameter)];
      const TORVEBOMAssemblyParam* param = nullptr;
      if (indented) {
        param = parameter.OfNode(*tree, occurrence.node);
      } else {
        const std::size_t cell = static_cast<std::size_t>(row.index) * parameters.size() +
                                 static_cast<std::size_t>(spec.parameter);
        // A list exists only where the row's instances differ; otherwise the first instance's
        // parameter speaks for all of them.
        const std::int32_t list = cellMixed[cell];
        if (list >= 0) return "(" + std::to_string(mixed[static_cast<std::size_t>(list)].size()) + " values)";
        param = cellParam[cell];
      }
      if (param == nullptr) return {};
      return TORVEBOMBomParameter::Typed(*param);
    }
    case Field::ParentPartNumber: {
      if (occurrence.parent < 0 || !roles.Has(TORVEBOMBomRole::PartNumber)) return {};
      // In the multi-level view the row's occurrence lies below the first instance of the parent
      // variant, the one GroupByParent counted from, so this is the parent that the quantity
      // refers to.
      const int parentNode = walk->GetOccurrences()[static_cast<std::size_t>(occurrence.parent)].node;
      const TORVEBOMAssemblyParam* param = roles.Get(TORVEBOMBomRole::PartNumber).OfNode(*tree, parentNode);
      if (param == nullptr) return {};
      return TORVEBOMBomParameter::Typed(*param);
    }
    case Field::Sum: {
      const std::size_t s = static_cast<std::size_t>(spec.parameter);
      if (indented) {
        const std::size_t o = static_cast<std::size_t>(row.occurrence);
        // No leaf below gave a number, so the cell is empty; a real sum of 0 is still shown as a
        // number.
        if (subtotals[s].counted[o] == 0) return {};
        return TORVEBOMBomNumber(subtotals[s].value[o]);
      }
      if (rowCounted[row.sums + s] == 0) return {};
      return TORVEBOMBomNumber(rowSums[row.sums + s]);
    }
    default:  // the texts, answered by TextOf
      return {};
  }
}

// A table holds an Impl from the start, so before Build its getters report no rows and no columns.
TORVEBOMBomTable::TORVEBOMBomTable() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
TORVEBOMBomTable::~TORVEBOMBomTable() = default;
// The source is left without an Impl, and its getters must not be called until Build or an
// assignment gives it a new one.
TORVEBOMBomTable::TORVEBOMBomTable(TORVEBOMBomTable&&) noexcept = default;
TORVEBOMBomTable& TORVEBOMBomTable::operator=(TORVEBOMBomTable&&) noexcept = default;

// The lists may name role columns freely: Build drops those whose parameter was not found in the
// file.
std::vector<std::string> TORVEBOMBomTable::DefaultColumns(TORVEBOMBomView view) {
  if (view == TORVEBOMBomView::Indented)
    return {"item", "level", "path", "name", "part-number", "description", "revision", "identifier", "document",
            "file", "quantity", "uom", "status"};
  if (view == TORVEBOMBomView::MultiLevel)
    return {"level", "item", "parent-part-number", "parent", "part-number", "document", "description", "quantity",
            "uom", "status"};
  return {"item", "part-number", "document", "description", "revision", "identifier", "file", "quantity", "uom",
          "status"};
}

const char* TORVEBOMBomTable::ViewName(TORVEBOMBomView view) noexcept {
  switch (view) {
    case TORVEBOMBomView::Flat:
      return "flat";
    case TORVEBOMBomView::Consolidated:
      return "consolidated";
    case TORVEBOMBomView::SingleLevel:
      return "single-level";
    case TORVEBOMBomView::MultiLevel:
      return "multi-level";
    default:
      return "indented";
  }
}

// Compares with ViewName letter for letter, so each name is written in one place, but a new view
// has to be added to this list as well. `view` is left alone when nothing matches.
bool TORVEBOMBomTable::ParseView(const std::string& text, TORVEBOMBomView& view) noexcept {
  for (TORVEBOMBomView candidate : {TORVEBOMBomView::Indented, TORVEBOMBomView::Flat, TORVEBOMBomView::Consolidated,
                                    TORVEBOMBomView::SingleLevel, TORVEBOMBomView::MultiLevel}) {
    if (text == ViewName(candidate)) {
      view = candidate;
      return true;
    }
  }
  return false;
}

// Checks the request and adds the columns before it walks the tree, because the size of a row
// depends on them. The request is not kept, but the tree is referred to afterwards.
bool TORVEBOMBomTable::Build(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRequest& request, std::string& error) {
  // The old result is dropped at once and the new one grows in a local Impl, so a failing return
  // leaves the table empty and not half built.
  m_impl = std::make_unique<Impl>();
  auto impl = std::make_unique<Impl>();
  impl->tree = &tree;
  impl->view = request.view;
  impl->absentColumnsEmpty = request.absentColumnsEmpty;
  if (tree.GetRoot() < 0) {
    error = "the file holds no root assembly";
    return false;
  }
  TORVString unitName;
  // TORV_UNIT_NONE in the request stands for the file's own unit. The name found here goes into
  // the metadata.
  TORVUnitValue::GetUnitAsString(request.unit != TORV_UNIT_NONE ? request.unit : tree.GetUnit(), unitName);
  impl->unitName = unitName.toUTF8();
  // Comes before the columns and the walk, which both use the resolved roles.
  if (!impl->roles.Resolve(tree, request.roles, error)) return false;
  if (!request.splitBy.empty()) {
    if (request.view == TORVEBOMBomView::Indented) {
      error = "the indented view has one row per instance already; split a grouped view";
      return false;
    }
    if (!TORVEBOMBomParameter::Find(tree, request.splitBy, impl->split)) {
      error = "no property set of the file has the parameter \"" + request.splitBy + "\" to split by" +
              TORVEBOMBomCatalog::Suggestion(tree, request.splitBy);
      return false;
    }
    impl->splitting = true;
  }
  if (request.view == TORVEBOMBomView::MultiLevel && !request.sums.empty()) {
    error = "the multi-level view gives quantities per parent; roll up sums in another view";
    return false;
  }
  std::vector<std::string> keys = request.columns;
  // A column list from the caller is taken as it stands and may fail on a role the file lacks;
  // just the default list is thinned out.
  if (keys.empty()) {
    for (const std::string& key : DefaultColumns(request.view)) {
      const bool role = std::any_of(std::begin(kColumnRoles), std::end(kColumnRoles),
                                    [&](TORVEBOMBomRole r) { return key == TORVEBOMBomRoleKey(r); });
      // True for a role column whose parameter was not found. A file without a revision parameter
      // so loses that default column and not the whole table, even where absentColumnsEmpty would
      // allow an empty one.
      const bool missingRole = role && !std::any_of(std::begin(kColumnRoles), std::end(kColumnRoles), [&](TORVEBOMBomRole r) {
        return key == TORVEBOMBomRoleKey(r) && impl->roles.Has(r);
      });
      const bool parentNumber = key == "parent-part-number" && !impl->roles.Has(TORVEBOMBomRole::PartNumber);
      if (!missingRole && !parentNumber) keys.push_back(key);
    }
  }
  if (impl->splitting) {
    // The split value needs its column, since rows of one document that differ in nothing else
    // would look alike.
    const bool listed = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return k == request.splitBy; });
    if (!listed) keys.push_back(request.splitBy);
  }
  for (const std::string& key : keys)
    if (!impl->AddColumn(key, error)) return false;
  for (const std::string& key : request.moreColumns) {
    // Compared after TORVEBOMBomLower with the columns added so far, so a key repeated within
    // moreColumns is passed over as well.
    const bool listed = std::any_of(impl->columns.begin(), impl->columns.end(), [&](const TORVEBOMBomColumn& column) {
      return TORVEBOMBomLower(column.key) == TORVEBOMBomLower(key);
    });
    if (listed) continue;
    if (!impl->AddColumn(key, error)) return false;
    impl->columns.back().extra = true;
  }
  // In this view Count is given the multiplicity under one parent, and the title has to say so or
  // the number would be read as a total.
  if (request.view == TORVEBOMBomView::MultiLevel)
    for (TORVEBOMBomColumn& column : impl->columns)
      if (TORVEBOMBomLower(column.key) == "quantity") column.title = "Quantity per parent";
  for (const std::string& key : request.sums)
    if (!impl->AddSum(key, error)) return false;

  impl->walk = std::make_unique<TORVEBOMBomWalk>(tree, request.rules, impl->roles.Quantity());
  // Occurrence 0, the root, unless a single-level request names a path.
  int scope = 0;
  if (request.view == TORVEBOMBomView::SingleLevel && !request.path.empty()) {
    const int node = tree.FindNode(TORVString(request.path.data(), request.path.size(), "UTF-8"));
    if (node < 0) {
      error = "no instance at the path \"" + request.path + "\"";
      return false;
    }
    // A node can be in the tree and still have no occurrence, when the rules left it out of the
    // walk; the two cases therefore get different messages.
    scope = impl->walk->GetOccurrenceOfNode(node);
    if (scope < 0) {
      error = "the instance at the path \"" + request.path + "\" is left out by the inclusion rules";
      return false;
    }
  }
  // The order of these steps is fixed: Find and LayOut use the units and first occurrences that
  // Classify sets, and Count, called from LayOut, adds up the subtotals made by RollUp.
  impl->Classify();
  impl->roles.Find(*impl->walk, impl->firstOf, impl->uomOf, impl->uomNames, impl->findings);
  impl->RollUp(scope);
  impl->LayOut(scope);
  if (request.view == TORVEBOMBomView::Indented) impl->unresolved.clear();

  impl->metadata.emplace_back("view", ViewName(request.view));
  impl->metadata.emplace_back("unit", impl->unitName);
  for (auto& rule : TORVEBOMBomDescribeRules(request.rules)) impl->metadata.push_back(std::move(rule));
  for (auto& role : impl->roles.Describe()) impl->metadata.push_back(std::move(role));
  if (impl->splitting) impl->metadata.emplace_back("split by", request.splitBy);
  // States the root's path when the request named none.
  if (request.view == TORVEBOMBomView::SingleLevel)
    impl->metadata.emplace_back(
        "path", tree.GetPath(impl->walk->GetOccurrences()[static_cast<std::size_t>(scope)].node).toUTF8());
  // From here on the getters see the new table; no step that can fail follows.
  m_impl = std::move(impl);
  return true;
}

// The walk is null until a Build has succeeded, and RowCount reads it in the indented view.
int TORVEBOMBomTable::GetRowCount() const noexcept { return m_impl->walk ? m_impl->RowCount() : 0; }

int TORVEBOMBomTable::GetColumnCount() const noexcept { return static_cast<int>(m_impl->columns.size()); }

// Throws std::out_of_range for an index outside the columns, whereas the cell getters answer such
// an index with an empty result.
const TORVEBOMBomColumn& TORVEBOMBomTable::GetColumn(int column) const {
  return m_impl->columns.at(static_cast<std::size_t>(column));
}

TORVEBOMBomValue TORVEBOMBomTable::GetCell(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return {};
  return m_impl->Cell(m_impl->RowAt(row), m_impl->specs[static_cast<std::size_t>(column)]);
}

// Returns true when the cell is a text and false for any other value, an empty cell or an index
// out of range. False does not mean that nothing was appended: a number is written too, with
// `decimalPoint`, and the result tells the caller which kind it was.
bool TORVEBOMBomTable::AppendCellText(int row, int column, std::string& out, char decimalPoint) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return false;
  const Row entry = m_impl->RowAt(row);
  const ColumnSpec& spec = m_impl->specs[static_cast<std::size_t>(column)];
  const TextCell text = m_impl->TextOf(entry, spec);
  switch (text.kind) {
    case TextCell::Kind::Nothing:
      return false;
    case TextCell::Kind::Utf16:
      TORVEBOMAssemblyAppendUtf8(out, *text.utf16);
      return true;
    case TextCell::Kind::Utf8:
      out += *text.utf8;
      return true;
    case TextCell::Kind::Other:
      break;
  }
  const TORVEBOMBomValue value = m_impl->Cell(entry, spec);
  // Texts that Cell makes itself, such as the status or "(3 values)", arrive here and count as
  // text too.
  if (const std::string* held = std::get_if<std::string>(&value)) {
    out += *held;
    return true;
  }
  out += TORVEBOMBomValueText(value, decimalPoint);
  return false;
}

// True only where the instances of a grouped row differ. Where they agree, `out` stays empty and
// GetCell has the one value.
bool TORVEBOMBomTable::GetCellValues(int row, int column, TORVEBOMBomValueCounts& out) const {
  out.clear();
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return false;
  const ColumnSpec& spec = m_impl->specs[static_cast<std::size_t>(column)];
  if (spec.instance >= 0) {
    // The row number can be used directly, because instance slots exist in grouped views alone and
    // there a row's index is its place in `rows`.
    const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_impl->instanceColumns) +
                             static_cast<std::size_t>(spec.instance);
    const std::int32_t list = m_impl->instanceMixed[cell];
    if (list < 0) return false;
    out = m_impl->instanceLists[static_cast<std::size_t>(list)];
    return true;
  }
  if (spec.field != Field::Parameter || m_impl->view == TORVEBOMBomView::Indented) return false;
  const std::size_t cell =
      static_cast<std::size_t>(row) * m_impl->parameters.size() + static_cast<std::size_t>(spec.parameter);
  const std::int32_t list = m_impl->cellMixed[cell];
  if (list < 0) return false;
  // Instances without the parameter appear as an empty value with their count, so the counts add
  // up to the instances of the row.
  for (const auto& [param, count] : m_impl->mixed[static_cast<std::size_t>(list)])
    out.emplace_back(param == nullptr ? TORVEBOMBomValue() : TORVEBOMBomParameter::Typed(*param), count);
  return true;
}

// The level of the row's first instance. The flat, consolidated and single-level views have no
// nesting to show and give 0.
int TORVEBOMBomTable::GetRowLevel(int row) const noexcept {
  if (row < 0 || row >= GetRowCount()) return 0;
  if (m_impl->view != TORVEBOMBomView::Indented && m_impl->view != TORVEBOMBomView::MultiLevel) return 0;
  return m_impl->walk->GetOccurrences()[static_cast<std::size_t>(m_impl->RowAt(row).occurrence)]
      .level;
}

// For a grouped row this is the node of its first instance; the others cannot be reached from
// here.
int TORVEBOMBomTable::GetRowNode(int row) const noexcept {
  if (row < 0 || row >= GetRowCount()) return -1;
  return m_impl->walk->GetOccurrences()[static_cast<std::size_t>(m_impl->RowAt(row).occurrence)]
      .node;
}

int TORVEBOMBomTable::GetRowDocument(int row) const noexcept {
  if (row < 0 || row >= GetRowCount()) return -1;
  return m_impl->RowAt(row).document;
}

const std::vector<std::pair<std::string, std::string>>& TORVEBOMBomTable::GetMetadata() const noexcept {
  return m_impl->metadata;
}

const std::vector<TORVEBOMBomFinding>& TORVEBOMBomTable::GetFindings() const noexcept { return m_impl->findings; }

const std::vector<TORVEBOMBomRollUp>& TORVEBOMBomTable::GetRollUps() const noexcept { return m_impl->rollUps; }

const std::vector<int>& TORVEBOMBomTable::GetUnresolved() const noexcept { return m_impl->unresolved; }

// Owned by the table and null before a successful Build; the next Build or the table's end makes
// the pointer invalid.
const TORVEBOMBomWalk* TORVEBOMBomTable::GetWalk() const noexcept { return m_impl->walk.get(); }

int TORVEBOMBomTable::GetShortenedPaths() const noexcept {
  // The trail exists only after an item or path cell was asked for, so the number depends on what
  // has been read so far.
  return m_impl->shortenedElsewhere + (m_impl->trail ? m_impl->trail->GetShortened() : 0);
}

// Works on its own and leaves the shared trail where it stands, so a caller reading rows in order
// is not disturbed. Asking twice for the same shortened path counts it twice in GetShortenedPaths.
std::string TORVEBOMBomTable::GetPath(int occurrence) const {
  const TORVEBOMBomWalk* walk = m_impl->walk.get();
  if (walk == nullptr || occurrence < 0 || occurrence >= static_cast<int>(walk->GetOccurrences().size())) return {};
  bool shortened = false;
  std::string path =
      TORVEBOMBomTrail::BoundedPath(*m_impl->tree, walk->GetOccurrences()[static_cast<std::size_t>(occurrence)].node, &shortened);
  if (shortened) ++m_impl->shortenedElsewhere;
  return path;
}
