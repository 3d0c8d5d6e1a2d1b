#pragma once
#include <cstdint>

#include "platform/base/TORVResult.h"
#include "platform/calyx/TORVExportRepresentation.h"

class TORVEBOMDocument;
class TORVEBOMTreeXMLWriter;
class TORVRepType;

// The export representation of the "Assembly" type: writes a neutral tree into the
// writing E-BOM document's file. It owns the writer it hands to the document (whose
// DoSave closes the file) and borrows the document, which must outlive it.
class TORVEBOMAssemblyExporter : public TORVExportRepresentation {
 public:
  explicit TORVEBOMAssemblyExporter(TORVEBOMDocument& document) noexcept : m_document(document) {}
  ~TORVEBOMAssemblyExporter() override;

  // `source` is a TORVEBOMAssemblyTree (borrowed). 0 once the whole file is written;
  // TORV_E_INVALIDARG for null, or for a node colour whose red, green or blue is
  // outside 0 to 1 (the writer would write another colour), TORV_E_NOTREADY for a tree
  // without root node, TORV_E_NOTDONE when the document has no output file or the file
  // cannot be opened or written (each but null with one error message, nothing
  // written). A second call writes afresh.
  TORVResult Export(void* source) override;

 private:
  void DropWriter();

  TORVEBOMDocument& m_document;
  TORVEBOMTreeXMLWriter* m_writer = nullptr;
};

// The plug-in's factory (see TORVRepresentation): TORV_E_INVALIDARG without an E-BOM
// document or an output pointer, TORV_E_UNSUPPORTED for a type other than "Assembly".
extern "C" __attribute__((visibility("default"))) std::uint32_t TORVCreateEBOMAssemblyExporter(
    TORVDocument* document, const TORVRepType* type, bool flag, TORVRepresentation** representation);
