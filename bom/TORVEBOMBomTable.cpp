#include "bom/TORVEBOMBomTable.h"

#include <algorithm>
#include <cctype>

#include "bom/TORVEBOMBomParameter.h"
#include "bom/internal/TORVEBOMBomTrail.h"
#include "plugins/assembly/TORVEBOMAssemblyText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
enum class Field {
  Item, Level, Path, Name, Identifier, Document, File, Type, Quantity, Unit, Status,
  Config, Layer, Visible, Suppressed, RefLink, Instances, Parameter, Sum, Pid, PName, Guid
};

struct FieldName {
  const char* key;
  const char* title;
  Field field;
};
constexpr FieldName kFields[] = {
    {"item", "Item", Field::Item},           {"level", "Level", Field::Level},
    {"path", "Path", Field::Path},           {"name", "Name", Field::Name},
    {"identifier", "Identifier", Field::Identifier}, {"document", "Document", Field::Document},
    {"file", "File", Field::File},           {"type", "Type", Field::Type},
    {"quantity", "Quantity", Field::Quantity}, {"unit", "Unit", Field::Unit},
    {"status", "Status", Field::Status},     {"config", "Configuration", Field::Config},
    {"layer", "Layer", Field::Layer},        {"visible", "Visible", Field::Visible},
    {"suppressed", "Suppressed", Field::Suppressed}, {"reflink", "RefLink", Field::RefLink},
    {"instances", "Instances", Field::Instances},
    {"pid", "PID", Field::Pid},              {"pname", "PName", Field::PName},
    {"guid", "GUID", Field::Guid},
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether the field's cell depends on the row's document alone (or on nothing).
bool PerDocument(Field field, TORVEBOMBomView view) {
  switch (field) {
    case Field::Document:
    case Field::File:
    case Field::Type:
    case Field::Unit:
      return true;
    case Field::Name:
    case Field::Identifier:
      return view != TORVEBOMBomView::Indented;
    default:
      return false;
  }
}

struct ColumnSpec {
  Field field = Field::Item;
  int parameter = -1;  // index into Impl::parameters (Parameter) or the roll-ups (Sum)
};

struct Row {
  int occurrence = -1;  // the instance, or the first instance of the document
  int document = -1;
  double quantity = 0.0;
  int instances = 0;
  std::size_t sums = 0;  // offset of the row's sums in Impl::rowSums (grouped views)
  int index = 0;         // the row's own number from 0
};

// A cell that is a text the tree or the table already holds, so that it can be copied
// out without making a value; `kind` Other for every other cell.
struct TextCell {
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
  const TORVEBOMAssemblyTree* tree = nullptr;
  TORVEBOMBomView view = TORVEBOMBomView::Indented;
  std::unique_ptr<TORVEBOMBomWalk> walk;
  // Where the last path or item number was made: rows asked for in order build on it.
  mutable std::unique_ptr<TORVEBOMBomTrail> trail;
  // Paths shortened by GetPath (the trail counts its own).
  mutable int shortenedElsewhere = 0;
  std::string unitName;
  std::vector<TORVEBOMBomColumn> columns;
  std::vector<ColumnSpec> specs;
  std::vector<TORVEBOMBomParameter> parameters;
  std::vector<TORVEBOMBomParameter> sumParameters;
  // The rows of the grouped views; the indented view's rows are the occurrences
  // themselves and are made when asked for.
  std::vector<Row> rows;
  int rootDocument = -1;
  mutable Row indentedRow{-1, -1, 0.0, 0, 0, -1};  // the last one made, asked for once per cell
  std::vector<double> rowSums;
  std::vector<std::int32_t> rowCounted;
  std::vector<Subtotals> subtotals;
  std::vector<TORVEBOMBomRollUp> rollUps;
  std::vector<int> unresolved;
  std::vector<std::pair<std::string, std::string>> metadata;

  bool AddColumn(const std::string& key, std::string& error);
  bool AddSum(const std::string& key, std::string& error);
  void RollUp(int scope);
  void LayOut(int scope);
  void Group(const std::vector<int>& occurrences);
  int RowCount() const noexcept;
  Row RowAt(int index) const noexcept;
  TORVEBOMBomValue Cell(const Row& row, const ColumnSpec& spec) const;
  TextCell TextOf(const Row& row, const ColumnSpec& spec) const;
  TORVEBOMBomTrail& TrailAt(const Row& row) const;
  std::string Status(const TORVEBOMBomOccurrence& occurrence, const TORVEBOMAssemblyNode& node) const;
};

bool TORVEBOMBomTable::Impl::AddColumn(const std::string& key, std::string& error) {
  const std::string lower = Lower(key);
  for (const FieldName& name : kFields) {
    if (lower == name.key) {
      columns.push_back({key, name.title, PerDocument(name.field, view)});
      specs.push_back({name.field, -1});
      return true;
    }
  }
  TORVEBOMBomParameter parameter;
  if (key.find('.') == std::string::npos) {
    error = "unknown column \"" + key + "\" (a property value is a column named Set.Parameter)";
    return false;
  }
  if (!TORVEBOMBomParameter::Find(*tree, key, parameter)) {
    error = "no property set of the file has the parameter \"" + key + "\"";
    return false;
  }
  columns.push_back({key, key});
  specs.push_back({Field::Parameter, static_cast<int>(parameters.size())});
  parameters.push_back(std::move(parameter));
  return true;
}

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
      if (!occurrence.IsLeaf() || occurrence.unresolved) continue;
      const bool inScope = o >= static_cast<std::size_t>(scope) && o < scopeEnd;
      const TORVEBOMAssemblyParam* param = sumParameters[s].OfNode(*tree, occurrence.node);
      if (param == nullptr) {
        if (inScope) rollUp.lacking.push_back(static_cast<int>(o));
        continue;
      }
      TORVEBOMBomValue value = TORVEBOMBomParameter::Typed(*param);
      double number = 0.0;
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
      sub.value[o] = number * occurrence.quantity;
      sub.counted[o] = 1;
    }
    for (std::size_t o = count; o-- > 1;) {
      const std::size_t up = static_cast<std::size_t>(occurrences[o].parent);
      sub.value[up] += sub.value[o];
      sub.counted[up] += sub.counted[o];
    }
    rollUp.total = sub.value[static_cast<std::size_t>(scope)];
  }
}

void TORVEBOMBomTable::Impl::Group(const std::vector<int>& selected) {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = walk->GetOccurrences();
  std::vector<int> rowOfDocument(static_cast<std::size_t>(tree->GetDocumentCount()), -1);
  const std::size_t sums = sumParameters.size();
  for (int o : selected) {
    const TORVEBOMBomOccurrence& occurrence = occurrences[static_cast<std::size_t>(o)];
    if (occurrence.unresolved) {
      unresolved.push_back(o);
      continue;
    }
    const int document = tree->GetNode(occurrence.node)->document;
    int& row = rowOfDocument[static_cast<std::size_t>(document)];
    if (row < 0) {
      row = static_cast<int>(rows.size());
      rows.push_back({o, document, 0.0, 0, rowSums.size(), row});
      rowSums.resize(rowSums.size() + sums, 0.0);
      rowCounted.resize(rowCounted.size() + sums, 0);
    }
    Row& entry = rows[static_cast<std::size_t>(row)];
    entry.quantity += occurrence.quantity;
    ++entry.instances;
    for (std::size_t s = 0; s < sums; ++s) {
      rowSums[entry.sums + s] += subtotals[s].value[static_cast<std::size_t>(o)];
      rowCounted[entry.sums + s] += subtotals[s].counted[static_cast<std::size_t>(o)];
    }
  }
}

void TORVEBOMBomTable::Impl::LayOut(int scope) {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = walk->GetOccurrences();
  std::vector<int> selected;
  switch (view) {
    case TORVEBOMBomView::Indented:
      rootDocument = tree->GetRootDocument();
      return;
    case TORVEBOMBomView::Flat:
      for (std::size_t o = 1; o < occurrences.size(); ++o)
        if (occurrences[o].IsLeaf()) selected.push_back(static_cast<int>(o));
      break;
    case TORVEBOMBomView::Consolidated:
      for (std::size_t o = 1; o < occurrences.size(); ++o) selected.push_back(static_cast<int>(o));
      break;
    case TORVEBOMBomView::SingleLevel:
      for (std::size_t o = static_cast<std::size_t>(scope) + 1; o < occurrences.size(); ++o) {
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

Row TORVEBOMBomTable::Impl::RowAt(int index) const noexcept {
  if (view != TORVEBOMBomView::Indented) return rows[static_cast<std::size_t>(index)];
  if (indentedRow.index == index) return indentedRow;
  const TORVEBOMBomOccurrence& occurrence = walk->GetOccurrences()[static_cast<std::size_t>(index)];
  int document = tree->GetNode(occurrence.node)->document;
  if (index == 0 && document < 0) document = rootDocument;
  indentedRow = {index, document, occurrence.quantity, 1, 0, index};
  return indentedRow;
}

TORVEBOMBomTrail& TORVEBOMBomTable::Impl::TrailAt(const Row& row) const {
  if (!trail) trail = std::make_unique<TORVEBOMBomTrail>(*walk);
  trail->MoveTo(row.occurrence);
  return *trail;
}

std::string TORVEBOMBomTable::Impl::Status(const TORVEBOMBomOccurrence& occurrence,
                                           const TORVEBOMAssemblyNode& node) const {
  std::string status;
  auto add = [&status](const char* mark) { status += status.empty() ? mark : std::string(", ") + mark; };
  if (occurrence.missing) add("missing");
  if (occurrence.unresolved) add("unresolved");
  if (view == TORVEBOMBomView::Indented) {
    if (!node.visible) add("hidden");
    if (node.suppressed) add("suppressed");
  }
  return status;
}

TextCell TORVEBOMBomTable::Impl::TextOf(const Row& row, const ColumnSpec& spec) const {
  const TORVEBOMBomOccurrence& occurrence = walk->GetOccurrences()[static_cast<std::size_t>(row.occurrence)];
  const TORVEBOMAssemblyNode& node = *tree->GetNode(occurrence.node);
  const TORVEBOMAssemblyDocument* document = tree->GetDocument(row.document);
  const bool indented = view == TORVEBOMBomView::Indented;
  auto utf16 = [](const TORVString& text) { return TextCell{TextCell::Kind::Utf16, &text, nullptr}; };
  auto utf8 = [](const std::string& text) { return TextCell{TextCell::Kind::Utf8, nullptr, &text}; };
  auto ofDocument = [&](TORVString TORVEBOMAssemblyDocument::*member) {
    return document == nullptr ? TextCell{TextCell::Kind::Nothing, nullptr, nullptr} : utf16(document->*member);
  };
  switch (spec.field) {
    case Field::Item:
      return indented ? utf8(TrailAt(row).GetShownItem()) : TextCell{};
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
    case Field::Unit:
      return utf8(unitName);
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
  const TORVEBOMBomOccurrence& occurrence = walk->GetOccurrences()[static_cast<std::size_t>(row.occurrence)];
  const TORVEBOMAssemblyNode& node = *tree->GetNode(occurrence.node);
  const TORVEBOMAssemblyDocument* document = tree->GetDocument(row.document);
  const bool indented = view == TORVEBOMBomView::Indented;
  switch (spec.field) {
    case Field::Item:
      return static_cast<std::int64_t>(row.index + 1);
    case Field::Level:
      return static_cast<std::int64_t>(occurrence.level);
    case Field::Quantity:
      return TORVEBOMBomNumber(row.quantity);
    case Field::Status:
      return Status(occurrence, node);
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
      if (!indented && document != nullptr) param = parameter.In(document->propertySets);
      if (param == nullptr) param = parameter.OfNode(*tree, occurrence.node);
      if (param == nullptr) return {};
      return TORVEBOMBomParameter::Typed(*param);
    }
    case Field::Sum: {
      const std::size_t s = static_cast<std::size_t>(spec.parameter);
      if (indented) {
        const std::size_t o = static_cast<std::size_t>(row.occurrence);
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

TORVEBOMBomTable::TORVEBOMBomTable() : m_impl(std::make_unique<Impl>()) {}
TORVEBOMBomTable::~TORVEBOMBomTable() = default;
TORVEBOMBomTable::TORVEBOMBomTable(TORVEBOMBomTable&&) noexcept = default;
TORVEBOMBomTable& TORVEBOMBomTable::operator=(TORVEBOMBomTable&&) noexcept = default;

std::vector<std::string> TORVEBOMBomTable::DefaultColumns(TORVEBOMBomView view) {
  if (view == TORVEBOMBomView::Indented)
    return {"item", "level", "path", "name", "identifier", "document", "file", "quantity", "unit", "status"};
  return {"item", "document", "identifier", "file", "quantity", "unit", "status"};
}

const char* TORVEBOMBomTable::ViewName(TORVEBOMBomView view) noexcept {
  switch (view) {
    case TORVEBOMBomView::Flat:
      return "flat";
    case TORVEBOMBomView::Consolidated:
      return "consolidated";
    case TORVEBOMBomView::SingleLevel:
      return "single-level";
    default:
      return "indented";
  }
}

bool TORVEBOMBomTable::ParseView(const std::string& text, TORVEBOMBomView& view) noexcept {
  for (TORVEBOMBomView candidate : {TORVEBOMBomView::Indented, TORVEBOMBomView::Flat, TORVEBOMBomView::Consolidated,
                                    TORVEBOMBomView::SingleLevel}) {
    if (text == ViewName(candidate)) {
      view = candidate;
      return true;
    }
  }
  return false;
}

bool TORVEBOMBomTable::Build(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRequest& request, std::string& error) {
  m_impl = std::make_unique<Impl>();
  auto impl = std::make_unique<Impl>();
  impl->tree = &tree;
  impl->view = request.view;
  if (tree.GetRoot() < 0) {
    error = "the file holds no root assembly";
    return false;
  }
  TORVString unitName;
  TORVUnitValue::GetUnitAsString(request.unit != TORV_UNIT_NONE ? request.unit : tree.GetUnit(), unitName);
  impl->unitName = unitName.toUTF8();
  const std::vector<std::string> keys = request.columns.empty() ? DefaultColumns(request.view) : request.columns;
  for (const std::string& key : keys)
    if (!impl->AddColumn(key, error)) return false;
  for (const std::string& key : request.sums)
    if (!impl->AddSum(key, error)) return false;

  impl->walk = std::make_unique<TORVEBOMBomWalk>(tree, request.rules);
  int scope = 0;
  if (request.view == TORVEBOMBomView::SingleLevel && !request.path.empty()) {
    const int node = tree.FindNode(TORVString(request.path.data(), request.path.size(), "UTF-8"));
    if (node < 0) {
      error = "no instance at the path \"" + request.path + "\"";
      return false;
    }
    scope = impl->walk->GetOccurrenceOfNode(node);
    if (scope < 0) {
      error = "the instance at the path \"" + request.path + "\" is left out by the inclusion rules";
      return false;
    }
  }
  impl->RollUp(scope);
  impl->LayOut(scope);
  if (request.view == TORVEBOMBomView::Indented) impl->unresolved.clear();

  impl->metadata.emplace_back("view", ViewName(request.view));
  impl->metadata.emplace_back("unit", impl->unitName);
  for (auto& rule : TORVEBOMBomDescribeRules(request.rules)) impl->metadata.push_back(std::move(rule));
  if (request.view == TORVEBOMBomView::SingleLevel) impl->metadata.emplace_back("path", tree.GetPath(impl->walk->GetOccurrences()[static_cast<std::size_t>(scope)].node).toUTF8());
  m_impl = std::move(impl);
  return true;
}

int TORVEBOMBomTable::GetRowCount() const noexcept { return m_impl->walk ? m_impl->RowCount() : 0; }

int TORVEBOMBomTable::GetColumnCount() const noexcept { return static_cast<int>(m_impl->columns.size()); }

const TORVEBOMBomColumn& TORVEBOMBomTable::GetColumn(int column) const {
  return m_impl->columns.at(static_cast<std::size_t>(column));
}

TORVEBOMBomValue TORVEBOMBomTable::GetCell(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return {};
  return m_impl->Cell(m_impl->RowAt(row), m_impl->specs[static_cast<std::size_t>(column)]);
}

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
  if (const std::string* held = std::get_if<std::string>(&value)) {
    out += *held;
    return true;
  }
  out += TORVEBOMBomValueText(value, decimalPoint);
  return false;
}

int TORVEBOMBomTable::GetRowLevel(int row) const noexcept {
  if (row < 0 || row >= GetRowCount() || m_impl->view != TORVEBOMBomView::Indented) return 0;
  return m_impl->walk->GetOccurrences()[static_cast<std::size_t>(m_impl->RowAt(row).occurrence)]
      .level;
}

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

const std::vector<TORVEBOMBomRollUp>& TORVEBOMBomTable::GetRollUps() const noexcept { return m_impl->rollUps; }

const std::vector<int>& TORVEBOMBomTable::GetUnresolved() const noexcept { return m_impl->unresolved; }

const TORVEBOMBomWalk* TORVEBOMBomTable::GetWalk() const noexcept { return m_impl->walk.get(); }

int TORVEBOMBomTable::GetShortenedPaths() const noexcept {
  return m_impl->shortenedElsewhere + (m_impl->trail ? m_impl->trail->GetShortened() : 0);
}

std::string TORVEBOMBomTable::GetPath(int occurrence) const {
  const TORVEBOMBomWalk* walk = m_impl->walk.get();
  if (walk == nullptr || occurrence < 0 || occurrence >= static_cast<int>(walk->GetOccurrences().size())) return {};
  bool shortened = false;
  std::string path =
      TORVEBOMBomTrail::BoundedPath(*m_impl->tree, walk->GetOccurrences()[static_cast<std::size_t>(occurrence)].node, &shortened);
  if (shortened) ++m_impl->shortenedElsewhere;
  return path;
}
