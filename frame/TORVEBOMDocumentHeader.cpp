// The unit prescan and the header record of an E-BOM document.
#include "frame/TORVEBOMDocument.h"
#include "frame/internal/TORVEBOMUnitPrescan.h"
#include "platform/base/TORVDocumentInformation.h"
#include "platform/base/TORVFile.h"

TORVFilePath TORVEBOMDocument::OpenFilePath() const {
  TORVFilePath path;
  // Without a valid handle the path stays as constructed; the scan behind GetUnit then finds no
  // file to read and answers millimetre with its warning.
  if (GetFileHandle().IsValid()) GetFileHandle()->GetFilePath(path);
  return path;
}

TORVUnit TORVEBOMDocument::GetUnit() { return TORVEBOMScanFileUnit(OpenFilePath()); }

TORVResult TORVEBOMDocument::UpdateFileHeaderInfo() {
  TORVDocumentInformation* record = nullptr;
  TORVResult found = GetFileHeader(record);
  if (record == nullptr) {
    InitializeFileHeader();
    found = GetFileHeader(record);
  }
  // A document that still has no record is not an error here: there is nothing to fill in, and
  // DoLoadHeader ignores this result anyway.
  if (found.IsFailure() || record == nullptr) return TORV_S_OK;

  TORVString fileName;
  if (GetFileHandle().IsValid()) GetFileHandle()->GetFileName(fileName);
  record->SetValue(TORVDocumentInformation::FILE_NAME, TORVFilePath(fileName, false).GetName());
  record->SetValue(TORVDocumentInformation::DOCUMENT_TYPE, TORVString(u"Assembly"));
  TORVString unitName;
  // GetUnit() scans the file anew at each call, so a header load scans it twice, once for SetUnit
  // and once here; DoLoad later corrects UNITS if the parser read another unit.
  TORVUnitValue::GetUnitAsString(GetUnit(), unitName);
  record->SetValue(TORVDocumentInformation::UNITS, unitName);
  return TORV_S_OK;
}
