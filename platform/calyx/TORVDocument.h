#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/base/TORVDocumentInformation.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVFile.h"
#include "platform/base/TORVOption.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/base/TORVUnitValue.h"
#include "platform/base/TORVWorldOrientation.h"
#include "platform/calyx/TORVCalyxExport.h"
#include "platform/calyx/TORVRepType.h"

class TORVExportRepresentation;
class TORVImportRepresentation;

// The framework's view of one file being read or written: a counted object that a
// format library derives from and the framework drives through the virtual operations
// below, declared in the framework's slot order (never reorder or insert). Defaults do
// nothing and answer TORV_E_NOTDONE, leaving out-parameters untouched, except where a
// comment says otherwise. The document owns its header record, its option sets and its
// handle on the open file; pointers given to it (native document, misc data, ...) are
// borrowed and never deleted.
class TORVCALYX_EXPORT TORVDocument : public TORVReferenceCount {
 public:
  TORVDocument(const TORVDocument&) = delete;
  TORVDocument& operator=(const TORVDocument&) = delete;

  // Slots 1 to 4: the destructor, RaiseReference, LowerReference, GetName.
  ~TORVDocument() override;

  virtual TORVResult GetType(TORVString& type) const;
  virtual TORVResult GetCADSystemKernelAndToolkitInfo(TORVString& cadSystem, TORVString& kernel,
                                                      TORVString& toolkit) const;
  virtual TORVResult Initialize();
  virtual TORVResult Finalize();
  virtual TORVResult GetNativeDocument(void*& native) const;
  virtual TORVResult SetNativeDocument(void* native);
  // Keeps (shares) the handle on the file the framework opened; success.
  virtual TORVResult SetFileHandle(const TORVFileHandle& file);
  // Imports the content of `source` (borrowed) into this document.
  virtual TORVResult Import(TORVDocument* source);
  virtual TORVResult InitializeOptions();
  // The document's internal option set, owned by the document; success.
  virtual TORVResult GetOptions(TORVOptions*& options);
  // Looks `name` up in the internal option set: the stored option (owned by the
  // document), or null and TORV_E_NOTDONE when absent.
  virtual TORVResult GetOption(const TORVString& name, TORVOption*& option);
  // Reads the user options into the format library's settings.
  virtual TORVResult ProcessUserOptions();
  virtual TORVResult GetSupportedExportRepTypes(TORVRepTypes& types);
  // `first` and `second` are the framework's two import sets; a format fills either.
  virtual TORVResult GetSupportedImportRepTypes(TORVRepTypes& first, TORVRepTypes& second);
  virtual TORVResult GetPreferredExportRepTypes(TORVRepTypes& types);
  virtual TORVResult InitializeRepLinker();
  // Stores the unit and whether it was changed from the file's (see IsUnitChanged);
  // success.
  virtual TORVResult SetUnit(TORVUnit unit, bool unitChanged);
  // The unit last stored by SetUnit (TORV_UNIT_NONE before); success.
  virtual TORVResult GetUnit(TORVUnit& unit) const;
  virtual TORVResult SetVisualization(bool on);
  virtual TORVResult GetVisualization(bool& on) const;
  virtual TORVResult SetMiscData(void* data);
  virtual TORVResult GetMiscData(void*& data) const;
  // Whether the native document is held captive (owned) by this document.
  virtual TORVResult GetNativeDocumentCaptive(bool& captive) const;
  virtual TORVResult SetNativeDocumentCaptive(bool captive);
  // Passes settings to the other document of a translation (`input`, borrowed).
  virtual TORVResult SetInputDocumentOptions(TORVDocument* input);
  // Adds the option to the internal option set or changes its value; success, or
  // TORV_E_INVALIDARG for an empty name, TORV_E_NOTDONE when memory is exhausted.
  virtual TORVResult SetInternalOption(const TORVString& name, const TORVValue& value);
  // False.
  virtual bool IsThreadSafe() const;
  // False: whether parts may be imported by several processes at once.
  virtual bool IsImportPartsMPSafe() const;
  virtual TORVResult GetGUID(TORVString& guid) const;
  virtual TORVResult SetRestoreCallbacks(void* callbacks);
  virtual TORVResult UnsetRestoreCallbacks();
  virtual TORVResult GetFileTitle(TORVString& title) const;
  virtual TORVResult GetWorldOrientation(TORVWorldOrientation& orientation) const;
  virtual TORVResult GetFileType(TORVString& fileType) const;
  virtual TORVResult SetWorldOrientation(TORVWorldOrientation orientation);
  virtual TORVResult GetPartName(TORVString& name) const;
  // False: nothing forbids loading this document.
  virtual bool GetProhibitLoad() const;
  virtual TORVResult ProcessAssemblyPMI();
  virtual TORVResult SetPMIData(void* data);
  virtual TORVResult GetPMIData(void*& data) const;
  virtual TORVResult SetMappingData(void* data);
  virtual TORVResult GetMappingData(void*& data) const;
  virtual TORVResult GetReportStatus(std::int32_t& status) const;
  virtual TORVResult SetDefinitionIdentifier(const TORVString& identifier);
  virtual TORVResult SetIsDocumentOfFeature(bool isOfFeature);
  // False.
  virtual bool IsDocumentOfFeature() const;
  virtual TORVResult SetShiftTranslation(const std::array<double, 3>& shift);
  virtual TORVResult GetShiftTranslation(std::array<double, 3>& shift) const;
  // Told when the framework changes the target unit of a translation.
  virtual TORVResult TargetUnitChanged(TORVUnit targetUnit);
  // The flag last given to SetUnit (false before).
  virtual bool IsUnitChanged() const;
  virtual TORVResult SetExternalDocType(const TORVString& docType);
  virtual TORVResult GetExternalDocType(TORVString& docType) const;
  virtual TORVResult RemoveBodiesWithIDs(const TORVDynamicArray<std::int32_t>& ids);
  virtual TORVResult FinalizeVisualization();
  // The export representation for `type`: the caller owns what it receives.
  virtual TORVResult GetKestrelExportRep(TORVRepType& type, TORVExportRepresentation*& rep);
  // The import representation for `type`: the caller owns what it receives.
  virtual TORVResult GetKestrelImportRep(TORVRepType& type, TORVImportRepresentation*& rep);
  virtual TORVResult DoLoadHeader();
  virtual TORVResult DoLoad();
  virtual TORVResult DoPreProcess();
  virtual TORVResult DoPostProcess();
  virtual TORVResult DoSave();
  virtual TORVResult ImportFinish();
  // `entity` is an object of the document's model (borrowed).
  virtual TORVResult DoGetPersistentID(const void* entity, TORVString& id) const;
  virtual TORVResult DoGetPersistentName(const void* entity, TORVString& name) const;
  // Minimum x, y, z then maximum x, y, z.
  virtual TORVResult DoGetBoundingBox(std::array<double, 6>& box) const;
  virtual TORVResult DoGetShiftVector(std::array<double, 3>& shift) const;
  virtual TORVResult SetTranslationContext(void* context);
  virtual TORVResult GetDefaultUnit(TORVUnit& unit) const;
  virtual TORVResult SetHBRStatus(bool status);
  virtual TORVResult GetHBRStatus(bool& status) const;

  bool IsReading() const noexcept { return m_isReading; }
  bool IsWriting() const noexcept { return m_isWriting; }

  // The user option `name`: success with the stored option (owned by the document),
  // or TORV_E_NOTDONE with null when the document has no such option.
  TORVResult GetUserOption(const TORVString& name, TORVOption*& option) const;
  // The user option set (owned by the document): success, or TORV_E_NOTDONE with
  // null when no user option was ever set.
  TORVResult GetUserOptions(TORVOptions*& options);
  // For the host: adds the user option or changes its value; TORV_E_INVALIDARG for an
  // empty name, TORV_E_NOTDONE when memory is exhausted.
  TORVResult SetUserOption(const TORVString& name, const TORVValue& value);

  // The path of the file the framework gave the document: success, or TORV_E_NOTDONE
  // with `path` untouched while the document has no file.
  TORVResult GetFilePath(TORVFilePath& path) const;

  // The header record (owned by the document): success, or TORV_E_NOTDONE with null
  // before InitializeFileHeader.
  TORVResult GetFileHeader(TORVDocumentInformation*& record);
  // Creates an empty header record; one that exists already is kept as it is.
  // TORV_E_NOTDONE when memory is exhausted.
  TORVResult InitializeFileHeader();

 protected:
  explicit TORVDocument(const char* name = "TORVDocument");

  // Valid once the framework has given the document its open file.
  const TORVFileHandle& GetFileHandle() const noexcept { return m_file; }

  // The roles, set by the derived constructor.
  bool m_isReading = false;
  bool m_isWriting = false;

 private:
  TORVFileHandle m_file;
  TORVUnit m_unit = TORV_UNIT_NONE;
  bool m_unitChanged = false;
  bool m_hasUserOptions = false;
  TORVOptions m_userOptions;
  TORVOptions m_internalOptions;
  std::unique_ptr<TORVDocumentInformation> m_header;
};
