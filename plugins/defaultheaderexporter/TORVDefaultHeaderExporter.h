#pragma once
#include <cstdint>

#include "platform/base/TORVResult.h"
#include "platform/calyx/TORVExportRepresentation.h"

class TORVDocument;
class TORVRepType;

// The export representation of the "Header" type: copies the file name, document type
// and units of a header record into the header record of the writing document it was
// made for (created there when missing). Borrows the document.
class TORVDefaultHeaderExporter : public TORVExportRepresentation {
 public:
  explicit TORVDefaultHeaderExporter(TORVDocument& document) noexcept : m_document(document) {}

  // `source` is a TORVDocumentInformation (borrowed); a key it has no value for keeps
  // the document's value. 0; TORV_E_INVALIDARG for null; TORV_E_NOTDONE when the
  // document's record cannot be made or a value cannot be stored.
  TORVResult Export(void* source) override;

 private:
  TORVDocument& m_document;
};

// The plug-in's factory (see TORVRepresentation): TORV_E_INVALIDARG without a
// document or an output pointer, TORV_E_UNSUPPORTED for a type other than "Header".
extern "C" __attribute__((visibility("default"))) std::uint32_t TORVCreateDefaultHeaderExporter(
    TORVDocument* document, const TORVRepType* type, bool flag, TORVRepresentation** representation);
