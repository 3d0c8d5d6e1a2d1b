#pragma once
#include "TORVEBOMExport.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/base/TORVUnitValue.h"
#include "platform/calyx/TORVDocument.h"
#include "platform/calyx/TORVRepType.h"

class TORVEBOMObject;
class TORVXMLWriteUtil;
class TORVExportRepresentation;
class TORVImportRepresentation;

// The framework's view of one E-BOM file: a reading document loads the file into a
// model (TORVEBOMObject) and hands it out; a writing document closes the file that
// the export plug-in wrote through a TORVXMLWriteUtil. The document owns its model
// and never its writer.
//
// SetEBOMObject never deletes a model that the document held before: a caller may
// still use a pointer it got from GetEBOMObject. Such a model is kept, owned by the
// document, until Finalize or the destructor deletes it with the current one.
class TORVEBOM_EXPORT TORVEBOMDocument : public TORVDocument {
 public:
  TORVEBOMDocument(bool reading, bool writing);
  ~TORVEBOMDocument() override;

  TORVResult GetType(TORVString& type) const override;
  TORVResult Initialize() override;
  TORVResult Finalize() override;
  TORVResult ProcessUserOptions() override;
  TORVResult GetSupportedExportRepTypes(TORVRepTypes& types) override;
  TORVResult GetSupportedImportRepTypes(TORVRepTypes& first, TORVRepTypes& second) override;
  TORVResult GetPreferredExportRepTypes(TORVRepTypes& types) override;
  TORVResult SetInputDocumentOptions(TORVDocument* input) override;
  bool IsThreadSafe() const override;
  TORVResult GetKestrelExportRep(TORVRepType& type, TORVExportRepresentation*& rep) override;
  TORVResult GetKestrelImportRep(TORVRepType& type, TORVImportRepresentation*& rep) override;
  // 0, or 0x100000b when the file is not an ".xml" file.
  TORVResult DoLoadHeader() override;
  // 0 at once when a model is held; else the parser's result (the model it built,
  // possibly partial or null, is kept either way).
  TORVResult DoLoad() override;
  // Closes the writer's file: 0; 0x1000001 without a writer, or when the file was not
  // written completely (an error message names it). The writer is forgotten.
  TORVResult DoSave() override;
  TORVResult GetDefaultUnit(TORVUnit& unit) const override;

  // The held model (null when none): 0, or 0x1000001 when none is held.
  virtual TORVResult GetEBOMObject(TORVEBOMObject*& model);
  // The document owns `model` from now on: 0, or 0x1000001 for null.
  virtual TORVResult SetEBOMObject(TORVEBOMObject*& model);

  void SetEBOMXMLWriter(TORVXMLWriteUtil* writer);
  // The unit named on the Root line of the open file, read afresh at every call:
  // millimetre (after the warning event) when none can be read.
  TORVUnit GetUnit();
  using TORVDocument::GetUnit;

 protected:
  // Fills the header record: file name, document type "Assembly", unit name. 0.
  virtual TORVResult UpdateFileHeaderInfo();

 private:
  void DeleteModels();
  TORVFilePath OpenFilePath() const;

  TORVEBOMObject* m_model;
  TORVXMLWriteUtil* m_writer;
  // Models replaced by SetEBOMObject, kept until Finalize or destruction.
  TORVDynamicArray<TORVEBOMObject*> m_retiredModels;
};
