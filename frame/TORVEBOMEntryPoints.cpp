/*
 * Passes the framework's C calls on to the library: initialising and finalising go to the usage
 * count in TORVEBOMOptionDoc, and both factories go through CreateDocument, differing only in the
 * flag that makes a document read or write.
 */
#include "frame/TORVEBOMEntryPoints.h"

#include <new>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMOptionDoc.h"

namespace {
std::uint32_t CreateDocument(TORVDocument** out, bool reading) {
  // Checked before anything is allocated, since the new document could not be handed back.
  if (out == nullptr) return TORV_E_NOTDONE;
  *out = new (std::nothrow) TORVEBOMDocument(reading, !reading);
  // No memory is a failure, not a success with a null document.
  return *out != nullptr ? TORV_S_OK : TORV_E_NOTDONE;
}
}  // namespace

std::uint32_t TORVEBOMInitialize() {
  TORVEBOMOptionDoc::Initialize();
  return TORV_S_OK;
}

std::uint32_t TORVEBOMFinalize() {
  TORVEBOMOptionDoc::Finalize();
  return TORV_S_OK;
}

std::uint32_t TORVEBOMReaderCreateDocument(TORVDocument** out) { return CreateDocument(out, true); }

std::uint32_t TORVEBOMWriterCreateDocument(TORVDocument** out) { return CreateDocument(out, false); }
