/*
 * Moves a loaded document's assembly into a tree and counts what the reading left out. The order
 * matters: the dropped count is taken from the model first, as the import may release the model
 * while it fills the tree, and missing components are marked only once the tree is complete. Each
 * failure becomes a TORVEBOMRoadError of its own kind.
 */
#include "road/internal/TreeImport.h"

#include <memory>

#include "check/TORVEBOMMissingMarks.h"
#include "frame/TORVEBOMDocument.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "registry/TORVEBOMObject.h"
#include "road/TORVEBOMRoadFailure.h"

namespace torvroad {

ImportCounts ImportTree(TORVEBOMDocument& document, const std::string& path, TORVEBOMAssemblyTree& tree) {
  ImportCounts counts;
  TORVEBOMObject* model = nullptr;
  document.GetEBOMObject(model);
  if (model != nullptr) counts.dropped = model->GetRemovedChildCount();
  TORVRepType type(TORVString(u"Assembly"));
  TORVImportRepresentation* made = nullptr;
  TORVResult result = document.GetKestrelImportRep(type, made);
  // Owned before the result is checked, so the object is freed on the throwing paths too.
  std::unique_ptr<TORVImportRepresentation> rep(made);
  if (result.IsFailure() || rep == nullptr)
    throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::PlugIn, path,
                            "cannot read " + path + ": the import plug-in TORVEBOMAssemProcPool is not available");
  // Only the tree is read afterwards: the model may go as the tree fills.
  tree.SetReleaseSource(true);
  result = rep->Import(&tree);
  // Tested ahead of the general failure, which would otherwise hide the missing root.
  if (result.GetCode() == TORV_E_NOTREADY)
    throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::NoRoot, path, "cannot read " + path + ": it has no root assembly");
  if (result.IsFailure())
    throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Incomplete, path,
                            "cannot read " + path + ": the import of its model failed");
  TORVEBOMMissingMarks::Mark(tree, path);
  // The root is no instance: 5 nodes and 2 dropped give 2 + 4 = 6. An empty tree adds nothing.
  counts.instances = counts.dropped + (tree.GetNodeCount() > 0 ? tree.GetNodeCount() - 1 : 0);
  return counts;
}

}  // namespace torvroad
