/*
 * Copies a loaded document's model into an assembly tree through the import plug-in, marks missing
 * components and counts what the load removed. ImportTree's counts feed DroppedLine, which words
 * them for the user.
 */
#include "host/TreeImport.h"

#include <memory>

#include "frame/TORVEBOMDocument.h"
#include "check/TORVEBOMMissingMarks.h"
#include "host/HostFailure.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "registry/TORVEBOMObject.h"

namespace ebomhost {

ImportCounts ImportTree(TORVEBOMDocument& document, const std::string& path, TORVEBOMAssemblyTree& tree) {
  ImportCounts counts;
  TORVEBOMObject* model = nullptr;
  document.GetEBOMObject(model);
  // Read before the import, which may release the model's instances as the tree fills.
  if (model != nullptr) counts.dropped = model->GetRemovedChildCount();
  TORVRepType type(TORVString(u"Assembly"));
  TORVImportRepresentation* made = nullptr;
  TORVResult result = document.GetKestrelImportRep(type, made);
  // Takes ownership before the checks, so a throw below still frees the representation.
  std::unique_ptr<TORVImportRepresentation> rep(made);
  if (result.IsFailure() || rep == nullptr)
    throw HostFailure("cannot read " + path + ": the import plug-in TORVEBOMAssemProcPool is not available");
  // Only the tree is read afterwards: the model may go as the tree fills.
  tree.SetReleaseSource(true);
  result = rep->Import(&tree);
  // Tested ahead of the general failure to give this case its own sentence.
  if (result.GetCode() == TORV_E_NOTREADY) throw HostFailure("cannot read " + path + ": it has no root assembly");
  if (result.IsFailure()) throw HostFailure("cannot read " + path + ": the import of its model failed");
  TORVEBOMMissingMarks::Mark(tree, path);
  // The root is no instance: 3 dropped and 38 nodes give 3 + 37 = 40. An empty tree adds 0, not
  // -1.
  counts.instances = counts.dropped + (tree.GetNodeCount() > 0 ? tree.GetNodeCount() - 1 : 0);
  return counts;
}

std::string DroppedLine(const ImportCounts& counts) {
  if (counts.dropped == 0) return std::string();
  return std::to_string(counts.dropped) + " of " + std::to_string(counts.instances) +
         " instances dropped: their documents are missing or their files were not found; without --drop-missing "
         "they are kept and marked";
}

}  // namespace ebomhost
