#include "bom/TORVEBOMBomWhereUsed.h"

#include "bom/TORVEBOMBomWalk.h"
#include "bom/internal/TORVEBOMBomTrail.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
bool Names(const TORVEBOMAssemblyDocument& document, const std::string& part) {
  const std::string file = document.filePath.toUTF8();
  const std::size_t slash = file.find_last_of("/\\");
  const std::string fileName = slash == std::string::npos ? file : file.substr(slash + 1);
  return document.name.toUTF8() == part || document.identifier.toUTF8() == part || file == part ||
         (!fileName.empty() && fileName == part);
}
}  // namespace

std::vector<TORVEBOMBomWhereUsedResult> TORVEBOMBomWhereUsed::Find(const TORVEBOMAssemblyTree& tree,
                                                                   const std::vector<std::string>& parts,
                                                                   const TORVEBOMBomRules& rules) {
  std::vector<TORVEBOMBomWhereUsedResult> results(parts.size());
  // For each document, the results that name it.
  std::vector<std::vector<std::size_t>> wanted(static_cast<std::size_t>(tree.GetDocumentCount()));
  for (std::size_t p = 0; p < parts.size(); ++p) {
    results[p].part = parts[p];
    for (int d = 0; d < tree.GetDocumentCount(); ++d) {
      if (!Names(*tree.GetDocument(d), parts[p])) continue;
      results[p].documents.push_back(d);
      wanted[static_cast<std::size_t>(d)].push_back(p);
    }
  }
  TORVEBOMBomWalk walk(tree, rules);
  for (const TORVEBOMBomOccurrence& occurrence : walk.GetOccurrences()) {
    const int document = tree.GetNode(occurrence.node)->document;
    if (document < 0) continue;
    for (std::size_t p : wanted[static_cast<std::size_t>(document)]) {
      results[p].uses.push_back({occurrence.node, TORVEBOMBomTrail::BoundedPath(tree, occurrence.node), occurrence.quantity,
                                 occurrence.missing});
      results[p].total += occurrence.quantity;
    }
  }
  return results;
}
