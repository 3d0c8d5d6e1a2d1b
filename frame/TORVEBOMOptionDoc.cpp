/*
 * Holds the start values of the process-wide options and ties the internal option's life to a
 * usage count. Documents overwrite some of these values as they process their own options, and
 * finalising does not reset them.
 */
#include "frame/TORVEBOMOptionDoc.h"

bool TORVEBOMOptionDoc::_importParts = true;
bool TORVEBOMOptionDoc::_translateAssemblyFeatures = true;
bool TORVEBOMOptionDoc::_translateAttributes = true;
bool TORVEBOMOptionDoc::_assemblyInfo = false;
bool TORVEBOMOptionDoc::_translateHidden = false;
bool TORVEBOMOptionDoc::_translateSuppressed = false;
bool TORVEBOMOptionDoc::_enableMissingComponentsData = false;
bool TORVEBOMOptionDoc::_importPartsMP = false;
bool TORVEBOMOptionDoc::_translateDocumentType = false;
std::int32_t TORVEBOMOptionDoc::_translatePName = 0;
TORVString TORVEBOMOptionDoc::_partTargetDocumentExtension;
std::shared_ptr<TORVOption> TORVEBOMOptionDoc::_pImportPartsMP;
std::int32_t TORVEBOMOptionDoc::_usageCount = 0;

void TORVEBOMOptionDoc::Initialize() {
  ++_usageCount;
  TORVInternalOptionManager::AddOrSetOption(_pImportPartsMP, TORVString(u"/EBOM/ImportPartsMP"), TORVValue(true));
}

void TORVEBOMOptionDoc::Finalize() {
  --_usageCount;
  // After two Initialize calls the first Finalize brings the count to 1 and keeps the option; the
  // second brings it to 0 and removes it.
  if (_usageCount <= 0) TORVInternalOptionManager::GetInstance().DoRemoveOption(_pImportPartsMP);
}
