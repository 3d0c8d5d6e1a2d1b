/*
 * Answers the framework's questions about an E-BOM document: its type, its default unit, the
 * representation types it offers, and the plug-in that serves a requested type. The two GetKestrel
 * methods map a representation type to a library and a factory name and leave the loading to
 * TORVRepresentation. DeleteModels ends the life of the models and is shared by Finalize and the
 * destructor.
 */
#include "frame/TORVEBOMDocument.h"

#include "frame/internal/TORVEBOMRepTypes.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "platform/calyx/TORVRepresentation.h"
#include "registry/TORVEBOMObject.h"


TORVEBOMDocument::TORVEBOMDocument(bool reading, bool writing) : TORVDocument("TORVEBOMDocument"), m_model(nullptr), m_writer(nullptr) {
  m_isReading = reading;
  m_isWriting = writing;
}

TORVEBOMDocument::~TORVEBOMDocument() {
  DeleteModels();  // the writer is never ours
}

// May run twice, from Finalize and then from the destructor: the emptied list and the null pointer
// leave the second run nothing to delete.
void TORVEBOMDocument::DeleteModels() {
  for (TORVEBOMObject* retired : m_retiredModels) delete retired;
  m_retiredModels.Clear();
  delete m_model;
  m_model = nullptr;
}

TORVResult TORVEBOMDocument::GetType(TORVString& type) const {
  type = TORVString(u"EBOM");
  return TORV_S_OK;
}

TORVResult TORVEBOMDocument::Initialize() { return TORV_S_OK; }

TORVResult TORVEBOMDocument::Finalize() {
  // Pointers obtained earlier from GetEBOMObject are dangling after this.
  DeleteModels();
  return TORV_S_OK;
}

TORVResult TORVEBOMDocument::GetSupportedExportRepTypes(TORVRepTypes& types) {
  TORVResult result;
  result &= types.Add(TORVEBOMAssemblyRepType());
  return result;
}

TORVResult TORVEBOMDocument::GetSupportedImportRepTypes(TORVRepTypes&, TORVRepTypes& second) {
  // The assembly type goes into the second list; the first is left as the caller passed it.
  second.Add(TORVEBOMAssemblyRepType());
  return TORV_S_OK;
}

TORVResult TORVEBOMDocument::GetPreferredExportRepTypes(TORVRepTypes& types) {
  types = TORVEBOMAssemblyRepType();
  return TORV_S_OK;
}

bool TORVEBOMDocument::IsThreadSafe() const { return false; }

TORVResult TORVEBOMDocument::GetKestrelExportRep(TORVRepType& type, TORVExportRepresentation*& rep) {
  // Cleared first, so that a caller gets null with TORV_E_NOTDONE for a type that is neither
  // assembly nor header.
  rep = nullptr;
  const char* library = nullptr;
  const char* factory = nullptr;
  if (type == TORVEBOMAssemblyRepType()) {
    library = "TORVEBOMAssemblyExporter";
    factory = "TORVCreateEBOMAssemblyExporter";
  } else if (type == TORVEBOMHeaderRepType()) {
    library = "TORVDefaultHeaderExporter";
    factory = "TORVCreateDefaultHeaderExporter";
  } else {
    return TORV_E_NOTDONE;
  }
  TORVExportRepresentation* loaded = nullptr;
  TORVResult result = TORVRepresentation::LoadRepresentation(library, factory, this, loaded, type, true);
  // Handed on whatever the result is, so callers have to check both.
  rep = loaded;
  return result;
}

TORVResult TORVEBOMDocument::GetKestrelImportRep(TORVRepType& type, TORVImportRepresentation*& rep) {
  if (type != TORVEBOMAssemblyRepType()) return TORV_E_UNSUPPORTED;
  TORVImportRepresentation* loaded = nullptr;
  TORVResult result =
      TORVRepresentation::LoadRepresentation("TORVEBOMAssemProcPool", "TORVCreateEBOMAssemProcPool", this, loaded, type, false);
  rep = loaded;
  return result;
}

TORVResult TORVEBOMDocument::GetDefaultUnit(TORVUnit& unit) const {
  unit = TORV_UNIT_MILLIMETER;
  return TORV_S_OK;
}
