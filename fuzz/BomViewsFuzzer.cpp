// The quantity engine and its views on generated trees: every view, every column and a
// roll-up build and give every cell; an indented row's path finds its instance again
// (unless shortened); the CSV and TSV writers guard every text a spreadsheet would run.
#include <cstdint>
#include <sstream>

#include "FuzzSupport.h"
#include "FuzzTree.h"
#include "bom/TORVEBOMBomDelimited.h"
#include "bom/TORVEBOMBomTable.h"
#include "bom/TORVEBOMBomWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TORVEBOMAssemblyTree tree;
  const std::size_t used = fuzzsupport::BuildTree(data, size, tree);
  const std::uint32_t choice = fuzzsupport::Choice(data, size);
  TORVEBOMBomRequest request;
  request.view = static_cast<TORVEBOMBomView>(choice % 4);
  request.rules.includeSuppressed = (choice & 0x10) != 0;
  request.rules.includeHidden = (choice & 0x20) == 0;
  request.rules.includeMissing = (choice & 0x40) == 0;
  request.columns = {"item", "level", "path",  "name",   "identifier", "document", "file",    "type",
                     "quantity", "unit", "status", "config", "layer", "visible", "suppressed", "reflink",
                     "instances", "Material.Mass"};
  request.sums = {"Material.Mass"};
  if (request.view == TORVEBOMBomView::SingleLevel && tree.GetNodeCount() > 1)
    request.path = tree.GetPath(static_cast<int>(used % static_cast<std::size_t>(tree.GetNodeCount()))).toUTF8();
  TORVEBOMBomTable table;
  std::string error;
  if (!table.Build(tree, request, error)) {
    // A parameter no set has is refused; without it, every view of a root builds.
    request.columns.pop_back();
    request.sums.clear();
    if (!table.Build(tree, request, error)) {
      if (request.view != TORVEBOMBomView::SingleLevel) fuzzsupport::Finding("a view of a tree with a root failed", error);
      return 0;
    }
  }
  int pathColumn = -1;
  for (int c = 0; c < table.GetColumnCount(); ++c)
    if (table.GetColumn(c).key == "path") pathColumn = c;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    for (int c = 0; c < table.GetColumnCount(); ++c) {
      const TORVEBOMBomValue cell = table.GetCell(r, c);
      if (const std::string* text = std::get_if<std::string>(&cell)) {
        const std::string field = TORVEBOMBomDelimited::GuardFormula(*text);
        if (TORVEBOMBomDelimited::NeedsFormulaGuard(field)) fuzzsupport::Finding("an unguarded formula", field);
      }
    }
    if (request.view == TORVEBOMBomView::Indented && pathColumn >= 0) {
      const TORVEBOMBomValue cell = table.GetCell(r, pathColumn);
      const std::string* path = std::get_if<std::string>(&cell);
      const int node = table.GetWalk()->GetOccurrences()[static_cast<std::size_t>(r)].node;
      if (path != nullptr && path->rfind(".../", 0) != 0 &&
          tree.FindNode(TORVString(path->data(), path->size(), "UTF-8")) != node)
        fuzzsupport::Finding("an indented row's path names another instance", *path);
    }
  }
  for (int o : table.GetUnresolved()) (void)table.GetPath(o);
  for (char separator : {',', '\t'}) {
    std::ostringstream out;
    TORVEBOMBomDelimitedFormat format;
    format.separator = separator;
    format.excel = (choice & 0x80) != 0;
    TORVEBOMBomDelimited::Write(table, format, out);
  }
  return 0;
}
