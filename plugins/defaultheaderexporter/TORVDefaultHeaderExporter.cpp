/*
 * Copies three header values, the file name, the document type and the units, from a caller's
 * record into the header record of the document being written. The factory checks its arguments
 * and the type name before it makes an exporter bound to that one document; the copying waits
 * until Export is called.
 */
#include "plugins/defaultheaderexporter/TORVDefaultHeaderExporter.h"

#include <new>

#include "platform/base/TORVDocumentInformation.h"
#include "platform/base/TORVMessages.h"
#include "platform/calyx/TORVDocument.h"
#include "platform/calyx/TORVRepType.h"

TORVResult TORVDefaultHeaderExporter::Export(void* source) {
  if (source == nullptr) return TORV_E_INVALIDARG;
  const auto& from = *static_cast<const TORVDocumentInformation*>(source);
  TORVDocumentInformation* to = nullptr;
  // The record is made only when the first lookup gives none; after the second lookup the pointer
  // alone decides.
  if (m_document.GetFileHeader(to).IsFailure() || to == nullptr) {
    m_document.InitializeFileHeader();
    m_document.GetFileHeader(to);
  }
  if (to == nullptr) {
    TORVError::Printf("The header record of the written file cannot be made.\n");
    return TORV_E_NOTDONE;
  }
  TORVResult result;
  for (const char* key :
       {TORVDocumentInformation::FILE_NAME, TORVDocumentInformation::DOCUMENT_TYPE, TORVDocumentInformation::UNITS}) {
    TORVString value;
    if (from.GetValue(key, value).IsFailure()) continue;
    try {
      // A value that cannot be stored marks the result, and the loop still tries the remaining
      // keys.
      if (to->SetValue(key, value).IsFailure()) result &= TORV_E_NOTDONE;
    } catch (const std::bad_alloc&) {
      result &= TORV_E_NOTDONE;
    }
  }
  if (result.IsFailure()) TORVError::Printf("The header record of the written file is not complete.\n");
  return result;
}

std::uint32_t TORVCreateDefaultHeaderExporter(TORVDocument* document, const TORVRepType* type, bool,
                                              TORVRepresentation** representation) {
  if (document == nullptr || type == nullptr || representation == nullptr) return TORV_E_INVALIDARG;
  if (*type != TORVRepType(TORVString(u"Header"))) return TORV_E_UNSUPPORTED;
  TORVRepresentation* made = new (std::nothrow) TORVDefaultHeaderExporter(*document);
  if (made == nullptr) return TORV_E_NOTDONE;
  *representation = made;
  return TORV_S_OK;
}
