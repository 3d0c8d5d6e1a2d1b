// The reading road of an E-BOM document: header, load, and the model handed out.
#include "frame/TORVEBOMDocument.h"
#include "frame/internal/TORVEBOMUnitPrescan.h"
#include "platform/base/TORVDocumentInformation.h"
#include "platform/base/TORVLocalNumericLocaleOverride.h"
#include "platform/base/TORVMessages.h"
#include "reader/TORVEBOMParser.h"
#include "registry/TORVEBOMObject.h"

namespace {
// The prescan reads only a double-quoted Unit on the first line holding "Root"; when the
// load read another unit, the header record follows the load.
void UpdateHeaderUnit(TORVDocumentInformation* record, TORVUnit unit) {
  TORVString prescanned;
  if (record == nullptr || record->GetValue(TORVDocumentInformation::UNITS, prescanned).IsFailure()) return;
  TORVString loaded;
  TORVUnitValue::GetUnitAsString(unit, loaded);
  if (loaded == prescanned) return;
  record->SetValue(TORVDocumentInformation::UNITS, loaded);
  TORVInfo::Printf("The file's unit is %s, not %s as the prescan found: the header record now says %s\n",
                   TORVStringAsciiCharUtil(loaded, false, '_').c_str(), TORVStringAsciiCharUtil(prescanned, false, '_').c_str(),
                   TORVStringAsciiCharUtil(loaded, false, '_').c_str());
}
}  // namespace

TORVResult TORVEBOMDocument::DoLoadHeader() {
  TORVFilePath path = OpenFilePath();
  if (!path.HasLastExtensionIgnoringCase(TORVString(u"xml"))) return TORV_E_INVALIDARG;
  SetUnit(GetUnit(), false);
  UpdateFileHeaderInfo();
  return TORV_S_OK;
}

TORVResult TORVEBOMDocument::DoLoad() {
  if (m_model != nullptr) return TORV_S_OK;  // loaded at most once while a model is held
  TORVFilePath path = OpenFilePath();
  TORVLocalNumericLocaleOverride numbersInC;
  TORVEBOMParser parser;
  TORVResult result = parser.Parse(path, m_model);
  TORVUnit unit = parser.GetFileUnit();
  if (unit == TORV_UNIT_NONE) {
    TORVWarningEvent::Fire(kTORVEBOMNoUnitWarning);
    unit = TORV_UNIT_MILLIMETER;
  }
  SetUnit(unit, false);
  TORVDocumentInformation* record = nullptr;
  GetFileHeader(record);
  UpdateHeaderUnit(record, unit);
  return result;
}

TORVResult TORVEBOMDocument::GetEBOMObject(TORVEBOMObject*& model) {
  model = m_model;
  return m_model != nullptr ? TORV_S_OK : TORV_E_NOTDONE;
}

TORVResult TORVEBOMDocument::SetEBOMObject(TORVEBOMObject*& model) {
  if (model != m_model) {
    // A caller may still hold the model given out before: keep it until the end.
    if (m_model != nullptr) m_retiredModels.Add(m_model);
    m_model = model;
    for (int i = m_retiredModels.GetCount() - 1; i >= 0; --i)
      if (m_retiredModels[i] == m_model) m_retiredModels.RemoveAt(i);
  }
  return m_model != nullptr ? TORV_S_OK : TORV_E_NOTDONE;
}
