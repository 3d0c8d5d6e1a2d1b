/*
 * Flattens the assembly tree into a list of included instances, parents before children, each with
 * its level, position and quantity multiplied down from the root. The constructor does this in one
 * pass, asking Included whether to enter a node and Multiplicity how many times it counts under
 * its parent. Node-to-occurrence lookups afterwards read the index filled during that pass.
 */
#include "bom/TORVEBOMBomWalk.h"

#include <cmath>

#include "bom/TORVEBOMBomParameter.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

std::vector<std::pair<std::string, std::string>> TORVEBOMBomDescribeRules(const TORVEBOMBomRules& rules) {
  return {{"suppressed", rules.includeSuppressed ? "counted" : "left out"},
          {"hidden", rules.includeHidden ? "counted" : "left out"},
          {"missing", rules.includeMissing ? "counted and marked" : "left out"},
          {"unresolved", "listed apart"}};
}

TORVEBOMBomWalk::TORVEBOMBomWalk(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRules& rules,
                                 const TORVEBOMBomParameter* quantity)
    : m_tree(tree), m_rules(rules), m_quantity(quantity) {
  const int root = tree.GetRoot();
  // Without a root the lists stay empty, so GetOccurrenceOfNode answers -1 for every node.
  if (root < 0) return;
  m_occurrenceOfNode.assign(static_cast<std::size_t>(tree.GetNodeCount()), -1);
  // An occurrence is made at most once per node, so this capacity suffices.
  m_occurrences.reserve(static_cast<std::size_t>(tree.GetNodeCount()));
  int parent = -1;  // occurrence whose children are being entered
  for (TORVEBOMAssemblyWalker walk(tree, root); walk.Next();) {
    const int node = walk.GetNode();
    if (walk.GetStep() == TORVEBOMWalkStep::Leave) {
      // Only a node that was entered moves back up; a left-out node never became `parent`, so
      // stepping up for it would attach later siblings one level too high.
      if (m_occurrenceOfNode[static_cast<std::size_t>(node)] >= 0) parent = m_occurrences[static_cast<std::size_t>(parent)].parent;
      continue;
    }
    // The root is exempt from the rules. Leaving out any other node drops its whole subtree, even
    // children that would pass by themselves.
    if (node != root && !Included(node)) {
      walk.SkipChildren();
      continue;
    }
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    const TORVEBOMAssemblyDocument* document = tree.GetDocument(values.document);
    TORVEBOMBomOccurrence occurrence;
    occurrence.node = node;
    occurrence.parent = parent;
    occurrence.missing = (document != nullptr && document->missing) || values.missing != TORVEBOMInstanceMissing::No;
    occurrence.unresolved = document == nullptr && node != root;
    const int index = static_cast<int>(m_occurrences.size());
    if (parent >= 0) {
      // `index` is the place this occurrence takes once pushed, so a quantity fault can name it
      // already.
      occurrence.multiplicity = Multiplicity(node, index);
      TORVEBOMBomOccurrence& up = m_occurrences[static_cast<std::size_t>(parent)];
      occurrence.level = up.level + 1;
      occurrence.position = ++up.childCount;
      // Quantities are per product: a part used 3 times in a sub-assembly whose quantity is 2 gets
      // 6.
      occurrence.quantity = up.quantity * occurrence.multiplicity;
    }
    if (occurrence.unresolved) m_unresolved.push_back(index);
    m_occurrences.push_back(occurrence);
    m_occurrenceOfNode[static_cast<std::size_t>(node)] = index;
    parent = index;
  }
}

double TORVEBOMBomWalk::Multiplicity(int node, int occurrence) {
  if (m_quantity == nullptr) return 1.0;
  const TORVEBOMAssemblyParam* param = m_quantity->OfNode(m_tree, node);
  if (param == nullptr) return 1.0;
  const TORVEBOMBomValue value = TORVEBOMBomParameter::Typed(*param);
  double number = 0.0;
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&value))
    number = static_cast<double>(*whole);
  else if (const double* real = std::get_if<double>(&value))
    number = *real;
  else if (const std::string* text = std::get_if<std::string>(&value); text == nullptr || !TORVEBOMBomParseNumber(*text, number))
    number = -1.0;
  // Zero passes and makes the quantities of the whole subtree 0; a rejected value is recorded and
  // counts as 1.
  if (!std::isfinite(number) || number < 0.0) {
    m_quantityFaults.push_back({occurrence, param->value.toUTF8()});
    return 1.0;
  }
  return number;
}

bool TORVEBOMBomWalk::Included(int node) const noexcept {
  const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
  if (values.suppressed && !m_rules.includeSuppressed) return false;
  if (!values.visible && !m_rules.includeHidden) return false;
  const TORVEBOMAssemblyDocument* document = m_tree.GetDocument(values.document);
  const bool missing = (document != nullptr && document->missing) || values.missing != TORVEBOMInstanceMissing::No;
  if (missing && !m_rules.includeMissing) return false;
  return true;
}

int TORVEBOMBomWalk::GetOccurrenceOfNode(int node) const noexcept {
  if (node < 0 || node >= static_cast<int>(m_occurrenceOfNode.size())) return -1;
  return m_occurrenceOfNode[static_cast<std::size_t>(node)];
}
