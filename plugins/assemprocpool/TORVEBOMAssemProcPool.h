#pragma once
#include <cstdint>

#include "platform/base/TORVResult.h"
#include "platform/calyx/TORVImportRepresentation.h"

class TORVEBOMDocument;
class TORVRepType;

// The import representation of the "Assembly" type: fills a neutral assembly tree from
// the resolved model of the reading E-BOM document it was made for. Borrows the
// document, which must outlive it; the tree it fills is the caller's.
class TORVEBOMAssemProcPool : public TORVImportRepresentation {
 public:
  explicit TORVEBOMAssemProcPool(TORVEBOMDocument& document) noexcept : m_document(document) {}

  // `target` is a TORVEBOMAssemblyTree (borrowed), emptied first. 0; TORV_E_INVALIDARG
  // for null; TORV_E_NOTDONE when the document holds no model or memory ran out;
  // TORV_E_NOTREADY when the model has no root assembly (documents and references
  // are still filled in).
  TORVResult Import(void* target) override;

 private:
  TORVEBOMDocument& m_document;
};

// The plug-in's factory (see TORVRepresentation): TORV_E_INVALIDARG without an E-BOM
// document or an output pointer, TORV_E_UNSUPPORTED for a type other than "Assembly".
extern "C" __attribute__((visibility("default"))) std::uint32_t TORVCreateEBOMAssemProcPool(
    TORVDocument* document, const TORVRepType* type, bool flag, TORVRepresentation** representation);
