// The reading road of an E-BOM document: header, load, and the model handed out.
#include "frame/TORVEBOMDocument.h"
#include "frame/internal/TORVEBOMUnitPrescan.h"
#include "platform/base/TORVLocalNumericLocaleOverride.h"
#include "platform/base/TORVMessages.h"
#include "reader/TORVEBOMParser.h"
#include "registry/TORVEBOMObject.h"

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
