/*
 * Applies the pruning rule to the tree and records on the dropped nodes why they go.
 */
#include "check/TORVEBOMMissingMarks.h"

#include "check/internal/TORVEBOMPruningRule.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

int TORVEBOMMissingMarks::Mark(TORVEBOMAssemblyTree& tree, const std::string& eBomFile) {
  TORVEBOMPruningRule rule(tree, eBomFile);
  const std::vector<TORVEBOMMissingComponent> missing = rule.Apply();
  for (const TORVEBOMMissingComponent& component : missing) {
    // Entries for RefLinks that name nothing are not drops, so they leave the node's `missing`
    // alone.
    if (!component.dropped) continue;
    tree.GetNode(component.node)->missing = component.reason == TORVEBOMMissingReason::MarkedMissing
                                                ? TORVEBOMInstanceMissing::MarkedMissing
                                                : TORVEBOMInstanceMissing::FileNotFound;
  }
  return static_cast<int>(rule.Removed(missing).size());
}
