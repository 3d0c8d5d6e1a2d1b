/*
 * Keeps the state a document has whatever its format, and supplies the defaults for all other
 * operations. Stored here are the file handle, the unit with its changed flag, two separate option
 * sets and the header record; the remaining operations hold no state, so they have an effect only
 * where a format overrides them. Both option setters go through one helper that turns a refused
 * name or exhausted memory into a result, while the getters hand out pointers into the document,
 * which die with it. User options and the header stay unavailable until a first successful
 * SetUserOption or InitializeFileHeader.
 */
#include "platform/calyx/TORVDocument.h"

#include <new>

namespace {
// Option sets grow through standard containers that report exhaustion by throwing;
// a document answers a result instead.
template <class Fn>
TORVResult SetInSet(const TORVString& name, Fn&& set) {
  // Tested before `set` runs, so a refused name leaves the option set as it was.
  if (name.isEmpty()) return TORV_E_INVALIDARG;
  // Only std::bad_alloc becomes a result; an exception of another type passes on to the caller.
  try {
    set();
  } catch (const std::bad_alloc&) {
    return TORV_E_NOTDONE;
  }
  return TORV_S_OK;
}
}  // namespace

// Both role flags start false, so a derived constructor has to set its own before IsReading or
// IsWriting tells anything.
TORVDocument::TORVDocument(const char* name) : TORVReferenceCount(name) {}

// The members release the file handle, option sets and header by themselves. The native document
// is not stored at this level, so a format that holds one captive must free it in its own
// destructor.
TORVDocument::~TORVDocument() = default;

TORVResult TORVDocument::GetType(TORVString&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetCADSystemKernelAndToolkitInfo(TORVString&, TORVString&, TORVString&) const {
  return TORV_E_NOTDONE;
}

TORVResult TORVDocument::Initialize() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::Finalize() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetNativeDocument(void*&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetNativeDocument(void*) { return TORV_E_NOTDONE; }

// The handle is taken unchecked and replaces the earlier one: an invalid handle also succeeds, and
// GetFilePath then answers TORV_E_NOTDONE.
TORVResult TORVDocument::SetFileHandle(const TORVFileHandle& file) {
  m_file = file;
  return TORV_S_OK;
}

TORVResult TORVDocument::GetFilePath(TORVFilePath& path) const {
  // The handle must be tested before it is dereferenced, since GetFilePath may be called before
  // SetFileHandle.
  if (!m_file.IsValid()) return TORV_E_NOTDONE;
  return m_file->GetFilePath(path);
}

TORVResult TORVDocument::Import(TORVDocument*) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::InitializeOptions() { return TORV_E_NOTDONE; }

// This is the live set, not a copy: a change made through the pointer is seen by the next
// GetOption. Unlike GetUserOptions, it succeeds even while the set is empty.
TORVResult TORVDocument::GetOptions(TORVOptions*& options) {
  options = &m_internalOptions;
  return TORV_S_OK;
}

// Searches the internal set alone; a name given only through SetUserOption is not found here and
// needs GetUserOption.
TORVResult TORVDocument::GetOption(const TORVString& name, TORVOption*& option) {
  return m_internalOptions.GetOption(name, option);
}

TORVResult TORVDocument::ProcessUserOptions() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetSupportedExportRepTypes(TORVRepTypes&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetSupportedImportRepTypes(TORVRepTypes&, TORVRepTypes&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetPreferredExportRepTypes(TORVRepTypes&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::InitializeRepLinker() { return TORV_E_NOTDONE; }

// Only records the two values and converts nothing. The flag is the caller's word, not a
// comparison with the old unit: after SetUnit(TORV_UNIT_INCH, true), a call of
// SetUnit(TORV_UNIT_INCH, false) clears it although the unit is the same.
TORVResult TORVDocument::SetUnit(TORVUnit unit, bool unitChanged) {
  m_unit = unit;
  m_unitChanged = unitChanged;
  return TORV_S_OK;
}

// Success does not prove that a unit was set; a caller has to test for TORV_UNIT_NONE as well.
TORVResult TORVDocument::GetUnit(TORVUnit& unit) const {
  unit = m_unit;
  return TORV_S_OK;
}

TORVResult TORVDocument::SetVisualization(bool) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetVisualization(bool&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetMiscData(void*) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetMiscData(void*&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetNativeDocumentCaptive(bool&) const { return TORV_E_NOTDONE; }

// Keeps nothing, so a format that overrides this must override GetNativeDocumentCaptive too.
TORVResult TORVDocument::SetNativeDocumentCaptive(bool) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetInputDocumentOptions(TORVDocument*) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetInternalOption(const TORVString& name, const TORVValue& value) {
  // The lambda captures by reference, which holds because SetInSet runs it before returning.
  return SetInSet(name, [&] { m_internalOptions.SetOption(name, value); });
}

// A bool cannot say "not done", so the defaults of this kind answer false, and a format must
// override them to claim more.
bool TORVDocument::IsThreadSafe() const { return false; }

bool TORVDocument::IsImportPartsMPSafe() const { return false; }

TORVResult TORVDocument::GetGUID(TORVString&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetRestoreCallbacks(void*) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::UnsetRestoreCallbacks() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetFileTitle(TORVString&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetWorldOrientation(TORVWorldOrientation&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetFileType(TORVString&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetWorldOrientation(TORVWorldOrientation) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetPartName(TORVString&) const { return TORV_E_NOTDONE; }

bool TORVDocument::GetProhibitLoad() const { return false; }

TORVResult TORVDocument::ProcessAssemblyPMI() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetPMIData(void*) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetPMIData(void*&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetMappingData(void*) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetMappingData(void*&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetReportStatus(std::int32_t&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetDefinitionIdentifier(const TORVString&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetIsDocumentOfFeature(bool) { return TORV_E_NOTDONE; }

// Stays false even after SetIsDocumentOfFeature(true), whose default stores nothing.
bool TORVDocument::IsDocumentOfFeature() const { return false; }

TORVResult TORVDocument::SetShiftTranslation(const std::array<double, 3>&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetShiftTranslation(std::array<double, 3>&) const { return TORV_E_NOTDONE; }

// Leaves m_unit and m_unitChanged alone; only SetUnit moves them.
TORVResult TORVDocument::TargetUnitChanged(TORVUnit) { return TORV_E_NOTDONE; }

bool TORVDocument::IsUnitChanged() const { return m_unitChanged; }

TORVResult TORVDocument::SetExternalDocType(const TORVString&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetExternalDocType(TORVString&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::RemoveBodiesWithIDs(const TORVDynamicArray<std::int32_t>&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::FinalizeVisualization() { return TORV_E_NOTDONE; }

// `rep` is not set to null here, so a caller must look at the result before using or deleting it.
// The same goes for GetKestrelImportRep.
TORVResult TORVDocument::GetKestrelExportRep(TORVRepType&, TORVExportRepresentation*&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetKestrelImportRep(TORVRepType&, TORVImportRepresentation*&) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoLoadHeader() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoLoad() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoPreProcess() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoPostProcess() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoSave() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::ImportFinish() { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoGetPersistentID(const void*, TORVString&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoGetPersistentName(const void*, TORVString&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoGetBoundingBox(std::array<double, 6>&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::DoGetShiftVector(std::array<double, 3>&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetTranslationContext(void*) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetDefaultUnit(TORVUnit&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::SetHBRStatus(bool) { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetHBRStatus(bool&) const { return TORV_E_NOTDONE; }

TORVResult TORVDocument::GetUserOption(const TORVString& name, TORVOption*& option) const {
  // Without user options the lookup is skipped, and the null keeps a caller from going on with an
  // old pointer.
  if (!m_hasUserOptions) {
    option = nullptr;
    return TORV_E_NOTDONE;
  }
  return m_userOptions.GetOption(name, option);
}

TORVResult TORVDocument::GetUserOptions(TORVOptions*& options) {
  // The pointer and the result follow the same flag, so a non-null set and success come together.
  options = m_hasUserOptions ? &m_userOptions : nullptr;
  return m_hasUserOptions ? TORV_S_OK : TORV_E_NOTDONE;
}

TORVResult TORVDocument::SetUserOption(const TORVString& name, const TORVValue& value) {
  TORVResult result = SetInSet(name, [&] { m_userOptions.SetOption(name, value); });
  // Raised only after the option is stored: an empty name on a fresh document leaves
  // GetUserOptions answering null. Nothing in this class lowers the flag again.
  if (result.IsSuccess()) m_hasUserOptions = true;
  return result;
}

TORVResult TORVDocument::GetFileHeader(TORVDocumentInformation*& record) {
  // The document keeps ownership, so the caller must not delete the record.
  record = m_header.get();
  return record != nullptr ? TORV_S_OK : TORV_E_NOTDONE;
}

TORVResult TORVDocument::InitializeFileHeader() {
  // Keeping an existing record means that pointers already handed out by GetFileHeader stay valid
  // on a second call. The nothrow form gives null when memory runs out, which the next line turns
  // into a result.
  if (m_header == nullptr) m_header.reset(new (std::nothrow) TORVDocumentInformation());
  return m_header != nullptr ? TORV_S_OK : TORV_E_NOTDONE;
}
