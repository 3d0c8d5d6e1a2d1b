/*
 * Fills the caller's assembly tree from the document's resolved model: Import empties the tree,
 * sets its unit and returns the result of a TORVEBOMTreeBuilder run, while the factory makes the
 * importer for an E-BOM document and the Assembly type.
 */
#include "plugins/assemprocpool/TORVEBOMAssemProcPool.h"

#include <new>

#include "frame/TORVEBOMDocument.h"
#include "platform/base/TORVMessages.h"
#include "platform/calyx/TORVRepType.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assemprocpool/TORVEBOMTreeBuilder.h"
#include "registry/TORVEBOMObject.h"

TORVResult TORVEBOMAssemProcPool::Import(void* target) {
  if (target == nullptr) return TORV_E_INVALIDARG;
  auto& tree = *static_cast<TORVEBOMAssemblyTree*>(target);
  tree.Clear();
  TORVEBOMObject* model = nullptr;
  if (m_document.GetEBOMObject(model).IsFailure() || model == nullptr) {
    TORVError::Printf("The E-BOM document holds no model to import.\n");
    return TORV_E_NOTDONE;
  }
  TORVUnit unit = TORV_UNIT_NONE;
  m_document.GetUnit(unit);
  // A document that reports no unit is taken to be in millimetres.
  tree.SetUnit(unit != TORV_UNIT_NONE ? unit : TORV_UNIT_MILLIMETER);
  try {
    return TORVEBOMTreeBuilder(*model, tree).Build();
  } catch (const std::bad_alloc&) {
    // The exception can come from the middle of the build, so what was copied up to then is
    // dropped.
    tree.Clear();
    TORVError::Printf("Import of the E-BOM model failed: out of memory.\n");
    return TORV_E_NOTDONE;
  }
}

std::uint32_t TORVCreateEBOMAssemProcPool(TORVDocument* document, const TORVRepType* type, bool,
                                          TORVRepresentation** representation) {
  auto* eBom = dynamic_cast<TORVEBOMDocument*>(document);
  if (eBom == nullptr || type == nullptr || representation == nullptr) return TORV_E_INVALIDARG;
  if (*type != TORVRepType(TORVString(u"Assembly"))) return TORV_E_UNSUPPORTED;
  // The output pointer is set only after this succeeds; on an error the caller's value stays as it
  // was.
  TORVRepresentation* made = new (std::nothrow) TORVEBOMAssemProcPool(*eBom);
  if (made == nullptr) return TORV_E_NOTDONE;
  *representation = made;
  return TORV_S_OK;
}
