#include "host/html/HtmlBomData.h"

#include <cmath>
#include <string>
#include <vector>

#include "bom/TORVEBOMBomCatalog.h"
#include "bom/TORVEBOMBomTable.h"
#include "host/output/TreeText.h"
#include "host/html/HtmlJsonWriter.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {

constexpr std::size_t kUnresolvedShown = 1000;
constexpr std::size_t kFindingsShown = 1000;
// Above this many instances the page leaves out the indented view, one row per
// instance, and says so: `ebom bom --view indented` writes it.
constexpr int kIndentedInstances = 200000;

struct View {
  TORVEBOMBomView view;
  const char* title;
};
constexpr View kViews[] = {{TORVEBOMBomView::Flat, "Flat (parts)"},
                           {TORVEBOMBomView::Consolidated, "Consolidated (all documents)"},
                           {TORVEBOMBomView::MultiLevel, "Multi-level (parent, component)"},
                           {TORVEBOMBomView::Indented, "Indented (every instance)"}};

void Cell(const TORVEBOMBomValue& value, HtmlJsonWriter& json) {
  if (const bool* yes = std::get_if<bool>(&value)) {
    json.Bool(*yes);
  } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&value)) {
    json.Integer(*whole);
  } else if (const double* real = std::get_if<double>(&value)) {
    // The engine's own form, so that the page shows the numbers `ebom bom` prints.
    if (std::isfinite(*real))
      json.Written(TORVEBOMBomValueText(value));
    else
      json.Null();
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    json.String(*text);
  } else {
    json.Null();
  }
}

// A column of numbers is right-aligned and sorted as numbers.
bool IsNumberColumn(const TORVEBOMBomTable& table, int column) {
  bool any = false;
  for (int row = 0; row < table.GetRowCount(); ++row) {
    const TORVEBOMBomValue value = table.GetCell(row, column);
    if (std::holds_alternative<std::monostate>(value)) continue;
    if (!std::holds_alternative<std::int64_t>(value) && !std::holds_alternative<double>(value)) return false;
    any = true;
  }
  return any;
}

// {"key", "title", "columns": [{"key", "title", "type", "hidden"}], "rows": [[cell, ...]],
// "levels", "documents", "findings"}, or {"key", "title", "error"} when the engine
// cannot make the view or the page leaves it out. The grouped views carry every
// Set.Parameter of the file too, as columns the page shows when asked.
void WriteView(const TORVEBOMAssemblyTree& tree, const View& view, const TORVEBOMBomRequest& base,
               const std::vector<std::string>& parameters, TORVEBOMBomTable& table, HtmlJsonWriter& json) {
  TORVEBOMBomRequest request = base;
  request.view = view.view;
  std::string error;
  if (view.view != TORVEBOMBomView::Indented) request.moreColumns = parameters;
  bool built = false;
  if (view.view == TORVEBOMBomView::Indented && tree.GetNodeCount() > kIndentedInstances)
    error = "left out of the page for its " + std::to_string(tree.GetNodeCount()) +
            " instances (more than " + std::to_string(kIndentedInstances) + "): ebom bom --view indented writes it";
  else
    built = table.Build(tree, request, error);
  json.BeginObject();
  json.Key("key");
  json.String(TORVEBOMBomTable::ViewName(view.view));
  json.Key("title");
  json.String(view.title);
  if (!built) {
    json.Key("error");
    json.String(error);
    json.EndObject();
    return;
  }
  json.Key("columns");
  json.BeginArray();
  for (int column = 0; column < table.GetColumnCount(); ++column) {
    json.BeginObject();
    json.Key("key");
    json.String(table.GetColumn(column).key);
    json.Key("title");
    json.String(table.GetColumn(column).title);
    json.Key("type");
    json.String(IsNumberColumn(table, column) ? "number" : "text");
    if (table.GetColumn(column).extra) {
      json.Key("hidden");
      json.Bool(true);
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("rows");
  json.BeginArray();
  for (int row = 0; row < table.GetRowCount(); ++row) {
    json.BeginArray();
    for (int column = 0; column < table.GetColumnCount(); ++column) Cell(table.GetCell(row, column), json);
    json.EndArray();
  }
  json.EndArray();
  // Per row its document as [index, name, identifier]: the page leads from a row to the
  // document's instances once the name and identifier say it is the same document.
  json.Key("documents");
  json.BeginArray();
  for (int row = 0; row < table.GetRowCount(); ++row) {
    const int index = table.GetRowDocument(row);
    const TORVEBOMAssemblyDocument* document = tree.GetDocument(index);
    json.BeginArray();
    json.Integer(index);
    json.String(document != nullptr ? Utf8(document->name) : std::string());
    json.String(document != nullptr ? Utf8(document->identifier) : std::string());
    json.EndArray();
  }
  json.EndArray();
  if (view.view == TORVEBOMBomView::Indented || view.view == TORVEBOMBomView::MultiLevel) {
    json.Key("levels");
    json.BeginArray();
    for (int row = 0; row < table.GetRowCount(); ++row) json.Integer(table.GetRowLevel(row));
    json.EndArray();
  }
  // What the engine found in the data (bad quantities, two units of measure, ...).
  json.Key("findingCount");
  json.Integer(static_cast<long long>(table.GetFindings().size()));
  json.Key("findings");
  json.BeginArray();
  for (std::size_t i = 0; i < table.GetFindings().size() && i < kFindingsShown; ++i)
    json.String(table.GetFindings()[i].message);
  json.EndArray();
  json.EndObject();
}
}  // namespace

void HtmlBomData::WriteMember(const TORVEBOMAssemblyTree& tree, const HostOptions& options, HtmlJsonWriter& json) {
  TORVEBOMBomRequest request;  // the engine's default rules, as `ebom bom` applies them
  request.unit = options.unit;
  json.Key("bom");
  json.BeginObject();
  json.Key("views");
  json.BeginArray();
  std::vector<std::string> parameters;
  for (const TORVEBOMBomParameterUse& use : TORVEBOMBomCatalog::List(tree)) parameters.push_back(use.name);
  TORVEBOMBomTable last;
  for (const View& view : kViews) {
    TORVEBOMBomTable table;
    WriteView(tree, view, request, parameters, table, json);
    if (view.view == TORVEBOMBomView::Flat) last = std::move(table);
  }
  json.EndArray();

  // [[name, value], ...]: how the file was read, then the engine's own statement.
  json.Key("rules");
  json.BeginArray();
  json.BeginArray();
  json.String("reading");
  json.String(options.keepMissing ? "missing components kept and marked"
                                  : "missing components dropped (--drop-missing)");
  json.EndArray();
  for (const auto& entry : last.GetMetadata()) {
    if (entry.first == "view") continue;
    json.BeginArray();
    json.String(entry.first);
    json.String(entry.second);
    json.EndArray();
  }
  json.EndArray();

  // The instances the views leave out because their RefLink names no document.
  const std::vector<int>& unresolved = last.GetUnresolved();
  json.Key("unresolvedCount");
  json.Integer(static_cast<long long>(unresolved.size()));
  json.Key("unresolved");
  json.BeginArray();
  for (std::size_t i = 0; i < unresolved.size() && i < kUnresolvedShown; ++i) json.String(last.GetPath(unresolved[i]));
  json.EndArray();
  json.EndObject();
}

}  // namespace ebomhost
