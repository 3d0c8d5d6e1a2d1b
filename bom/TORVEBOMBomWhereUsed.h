#pragma once
#include <string>
#include <utility>
#include <vector>

#include "bom/TORVEBOMBomExport.h"
#include "bom/TORVEBOMBomRoles.h"
#include "bom/TORVEBOMBomRules.h"

class TORVEBOMAssemblyTree;

struct TORVEBOMBomUse {
  int node = -1;
  std::string path;  // instance names from the root, '/'
  double quantity = 0.0;
  bool missing = false;
  std::string uom = "EA";  // the instance's unit of measure
};

// Where one part is used: the documents it named (by name, identifier, file path, the
// file name at the end of the path, or the part number of an instance or its
// document) and every included instance of them in file order, with the total
// quantity (instances count as their quantity parameter).
struct TORVEBOMBomWhereUsedResult {
  std::string part;
  std::vector<int> documents;
  std::vector<TORVEBOMBomUse> uses;
  double total = 0.0;  // over every unit of measure: see totals
  // The total in each unit of measure, in order of first use: a part counted in two
  // units is never one sum.
  std::vector<std::pair<std::string, double>> totals;
};

class TORVEBOMBOM_EXPORT TORVEBOMBomWhereUsed {
 public:
  TORVEBOMBomWhereUsed() = delete;
  // One result per part, in the order given; one walk for all of them.
  // The roles as TORVEBOMBomTable finds them: named, else by their common names.
  // An empty result and `error` set for a named role parameter the tree lacks.
  static std::vector<TORVEBOMBomWhereUsedResult> Find(const TORVEBOMAssemblyTree& tree,
                                                      const std::vector<std::string>& parts,
                                                      const TORVEBOMBomRules& rules,
                                                      const TORVEBOMBomRoles& roles, std::string& error);
  static std::vector<TORVEBOMBomWhereUsedResult> Find(const TORVEBOMAssemblyTree& tree,
                                                      const std::vector<std::string>& parts,
                                                      const TORVEBOMBomRules& rules);
};
