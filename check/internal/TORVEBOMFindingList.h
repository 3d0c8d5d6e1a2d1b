#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "check/TORVEBOMFinding.h"

class TORVEBOMAssemblyTree;
class TORVString;

// The findings of one run as the checks make them, each with its severity from the
// table of codes, handed out in the report's order. Borrows the tree.
class TORVEBOMFindingList {
 public:
  TORVEBOMFindingList(const TORVEBOMAssemblyTree& tree, int maxPathComponents);

  void AddForFile(const char* code, std::string text);
  // With the path of `node`; `document` (or -1) names the document it links to.
  void AddForNode(const char* code, int node, int document, std::string text);
  void AddForReference(const char* code, int reference, std::string text);
  void AddForDocument(const char* code, int document, std::string text);

  // Takes over the findings of `other`, made on the same tree.
  void Append(TORVEBOMFindingList&& other);

  std::string Path(int node) const;
  const TORVEBOMAssemblyTree& Tree() const { return m_tree; }
  // In the order TORVEBOMCheckReport gives; the list is empty afterwards.
  std::vector<TORVEBOMFinding> Take();

 private:
  enum Group { kFile, kNode, kReference, kDocument };
  struct Entry {
    Group group;
    int index;
    int rank;
    std::size_t sequence;
  };

  void Add(Group group, int index, const char* code, TORVEBOMFinding finding);

  const TORVEBOMAssemblyTree& m_tree;
  int m_maxPathComponents;
  std::vector<Entry> m_entries;
  std::vector<TORVEBOMFinding> m_findings;
};

// The text in UTF-8, between double quotes.
std::string TORVEBOMQuoted(const TORVString& text);
// At most ten significant digits, "0" also for -0.
std::string TORVEBOMNumber(double value);
