#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomExport.h"

class TORVEBOMAssemblyTree;

// One property-set parameter of a file as a column: "Set.Parameter", how many
// instances carry it in their own sets and how many documents carry it, and the value
// types its values have ("text", "integer", "real", "yes/no", "date", "type N").
struct TORVEBOMBomParameterUse {
  std::string name;
  int instances = 0;
  int documents = 0;
  std::vector<std::string> valueTypes;
};

// Every Set.Parameter a tree carries, in order of first appearance (documents first,
// then instances in node order); one pass over the tree.
class TORVEBOMBOM_EXPORT TORVEBOMBomCatalog {
 public:
  static std::vector<TORVEBOMBomParameterUse> List(const TORVEBOMAssemblyTree& tree);
  // Up to `count` names of `uses` nearest to `text` (letter case ignored; a name that
  // holds the text or whose parameter part is near it counts as near), nearest first.
  static std::vector<std::string> Nearest(const std::vector<TORVEBOMBomParameterUse>& uses, const std::string& text,
                                          std::size_t count = 3);
  // "; did you mean A, B or C?" for Nearest, or "" when nothing is near.
  static std::string Suggestion(const TORVEBOMAssemblyTree& tree, const std::string& text);
  static const char* ValueTypeName(int valueType, std::string& buffer);
};
