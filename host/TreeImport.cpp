/*
 * Fetches the document's import representation for assemblies, runs it into the tree and turns
 * each failed step into a HostFailure.
 */
#include "host/TreeImport.h"

#include <memory>

#include "frame/TORVEBOMDocument.h"
#include "host/HostFailure.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {

void ImportTree(TORVEBOMDocument& document, const std::string& path, TORVEBOMAssemblyTree& tree) {
  TORVRepType type(TORVString(u"Assembly"));
  TORVImportRepresentation* made = nullptr;
  TORVResult result = document.GetKestrelImportRep(type, made);
  // Takes ownership before the result is looked at, so the representation is also deleted when a
  // throw below leaves the function.
  std::unique_ptr<TORVImportRepresentation> rep(made);
  if (result.IsFailure() || rep == nullptr)
    throw HostFailure("cannot read " + path + ": the import plug-in TORVEBOMAssemProcPool is not available");
  // Only the tree is read afterwards: the model may go as the tree fills.
  tree.SetReleaseSource(true);
  result = rep->Import(&tree);
  // Tested before the general failure so that this code gets its own sentence.
  if (result.GetCode() == TORV_E_NOTREADY) throw HostFailure("cannot read " + path + ": it has no root assembly");
  if (result.IsFailure()) throw HostFailure("cannot read " + path + ": the import of its model failed");
}

}  // namespace ebomhost
