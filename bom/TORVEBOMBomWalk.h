#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bom/TORVEBOMBomExport.h"
#include "bom/TORVEBOMBomRules.h"

class TORVEBOMAssemblyTree;
class TORVEBOMBomParameter;

// One instance as the walk met it. Indexes of occurrences refer to the walk's list.
struct TORVEBOMBomOccurrence {
  std::int32_t node = -1;        // the tree node
  std::int32_t parent = -1;      // occurrence of the parent, -1 for the root
  std::int32_t level = 0;        // the root is at level 0
  std::int32_t position = 0;     // 1, 2, ... among the included children of the parent
  std::int32_t childCount = 0;   // included children
  double multiplicity = 1.0;     // this instance's own count (its quantity parameter, else 1)
  double quantity = 1.0;         // product of the multiplicities along the path
  bool missing = false;          // its document is marked missing
  bool unresolved = false;       // its RefLink names no document (never the root)
  bool IsLeaf() const noexcept { return childCount == 0 && parent >= 0; }
};

// An instance whose quantity parameter gives no count: not a number, NaN or negative.
// It is counted as 1.
struct TORVEBOMBomQuantityFault {
  int occurrence = -1;
  std::string value;  // the parameter's text as the file gives it
};

// The one traversal every BOM view projects from: the included instances of a tree in
// the order of the file (parents before children, siblings in file order), each with
// its quantity. Every Child element is one instance; with a quantity parameter, an
// instance that carries it (in its own sets, else its document's) counts as that
// number, so a level multiplies by it. A repeated sub-assembly counts its parts once
// per occurrence. Iterative, linear in the number of nodes; the tree (and the
// parameter) are borrowed and must outlive the walk unchanged.
class TORVEBOMBOM_EXPORT TORVEBOMBomWalk {
 public:
  TORVEBOMBomWalk(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRules& rules,
                  const TORVEBOMBomParameter* quantity = nullptr);

  const TORVEBOMAssemblyTree& GetTree() const noexcept { return m_tree; }
  const TORVEBOMBomRules& GetRules() const noexcept { return m_rules; }
  // Empty for a tree without a root; the root is occurrence 0 otherwise.
  const std::vector<TORVEBOMBomOccurrence>& GetOccurrences() const noexcept { return m_occurrences; }
  // The occurrence of a node, -1 when the rules left it out or it is no node.
  int GetOccurrenceOfNode(int node) const noexcept;
  // Occurrences marked unresolved, in walk order.
  const std::vector<int>& GetUnresolved() const noexcept { return m_unresolved; }
  // Instances whose quantity parameter is no count, in walk order.
  const std::vector<TORVEBOMBomQuantityFault>& GetQuantityFaults() const noexcept { return m_quantityFaults; }

 private:
  double Multiplicity(int node, int occurrence);

  bool Included(int node) const noexcept;

  const TORVEBOMAssemblyTree& m_tree;
  TORVEBOMBomRules m_rules;
  std::vector<TORVEBOMBomOccurrence> m_occurrences;
  std::vector<std::int32_t> m_occurrenceOfNode;
  std::vector<int> m_unresolved;
  const TORVEBOMBomParameter* m_quantity = nullptr;
  std::vector<TORVEBOMBomQuantityFault> m_quantityFaults;
};
