/*
 * Answers where the given parts are used in a tree, with one walk shared by all of them. Documents
 * are first matched to the parts by name, identifier or file, which fills a list of result indexes
 * for each document. The walk then adds matches by part number and books each matching occurrence,
 * with its quantity and unit of measure, into the results. Roles must be resolved before the walk
 * is built, as the walk takes its quantity parameter from them.
 */
#include "bom/TORVEBOMBomWhereUsed.h"

#include <algorithm>
#include <unordered_map>

#include "bom/TORVEBOMBomWalk.h"
#include "bom/internal/TORVEBOMBomRoleSet.h"
#include "bom/internal/TORVEBOMBomTrail.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
bool Names(const TORVEBOMAssemblyDocument& document, const std::string& part) {
  const std::string file = document.filePath.toUTF8();
  // Both separators count, whichever comes last: "lib\sub/bolt.x" gives "bolt.x".
  const std::size_t slash = file.find_last_of("/\\");
  const std::string fileName = slash == std::string::npos ? file : file.substr(slash + 1);
  return document.name.toUTF8() == part || document.identifier.toUTF8() == part || file == part ||
         (!fileName.empty() && fileName == part);
}
}  // namespace

std::vector<TORVEBOMBomWhereUsedResult> TORVEBOMBomWhereUsed::Find(const TORVEBOMAssemblyTree& tree,
                                                                   const std::vector<std::string>& parts,
                                                                   const TORVEBOMBomRules& rules) {
  std::string error;
  return Find(tree, parts, rules, TORVEBOMBomRoles(), error);
}

std::vector<TORVEBOMBomWhereUsedResult> TORVEBOMBomWhereUsed::Find(const TORVEBOMAssemblyTree& tree,
                                                                   const std::vector<std::string>& parts,
                                                                   const TORVEBOMBomRules& rules,
                                                                   const TORVEBOMBomRoles& roles, std::string& error) {
  TORVEBOMBomRoleSet roleSet;
  if (!roleSet.Resolve(tree, roles, error)) return {};
  std::vector<TORVEBOMBomWhereUsedResult> results(parts.size());
  std::unordered_map<std::string, std::vector<std::size_t>> byNumber;
  // A part asked for twice keeps both indexes, so each of its results is filled alike.
  for (std::size_t p = 0; p < parts.size(); ++p) byNumber[parts[p]].push_back(p);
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
  const bool numbered = roleSet.Has(TORVEBOMBomRole::PartNumber);
  TORVEBOMBomWalk walk(tree, rules, roleSet.Quantity());
  std::vector<std::size_t> matched;
  for (const TORVEBOMBomOccurrence& occurrence : walk.GetOccurrences()) {
    const int document = tree.GetNode(occurrence.node)->document;
    // An occurrence without a document is passed over before its part number is looked at, and -1
    // could not index wanted.
    if (document < 0) continue;
    // A copy, since matches by part number belong to this occurrence only and must not reach the
    // document's later instances.
    matched = wanted[static_cast<std::size_t>(document)];
    const TORVEBOMAssemblyParam* number =
        numbered ? roleSet.Get(TORVEBOMBomRole::PartNumber).OfNode(tree, occurrence.node) : nullptr;
    if (number != nullptr) {
      auto found = byNumber.find(number->value.toUTF8());
      if (found != byNumber.end()) {
        for (std::size_t p : found->second) {
          // Already matched through its document: a second entry would book the use and its
          // quantity twice.
          if (std::find(matched.begin(), matched.end(), p) != matched.end()) continue;
          matched.push_back(p);
          std::vector<int>& documents = results[p].documents;
          if (std::find(documents.begin(), documents.end(), document) == documents.end()) documents.push_back(document);
        }
      }
    }
    if (matched.empty()) continue;
    // Set afresh for each occurrence; a missing or empty parameter leaves it at EA.
    std::string uom = "EA";
    if (roleSet.Has(TORVEBOMBomRole::UnitOfMeasure)) {
      const TORVEBOMAssemblyParam* param = roleSet.Get(TORVEBOMBomRole::UnitOfMeasure).OfNode(tree, occurrence.node);
      if (param != nullptr && !param->value.isEmpty()) uom = param->value.toUTF8();
    }
    for (std::size_t p : matched) {
      TORVEBOMBomWhereUsedResult& result = results[p];
      result.uses.push_back({occurrence.node, TORVEBOMBomTrail::BoundedPath(tree, occurrence.node), occurrence.quantity,
                             occurrence.missing, uom});
      // This sum ignores units while totals keeps them apart: uses of 2 EA and 3 m give a total of
      // 5 and the pairs (EA, 2) and (m, 3).
      result.total += occurrence.quantity;
      auto total = std::find_if(result.totals.begin(), result.totals.end(), [&](const auto& t) { return t.first == uom; });
      if (total == result.totals.end())
        result.totals.emplace_back(uom, occurrence.quantity);
      else
        total->second += occurrence.quantity;
    }
  }
  return results;
}
