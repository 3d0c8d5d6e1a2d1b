#pragma once
#include <cstdint>
#include <memory>

#include "TORVEBOMExport.h"
#include "platform/base/TORVOption.h"
#include "platform/base/TORVString.h"

// The translation options of the E-BOM library: process-wide statics shared by every
// document, unguarded (set them before translations start, not while they run).
class TORVEBOM_EXPORT TORVEBOMOptionDoc {
 public:
  TORVEBOMOptionDoc() = delete;

  // Counts the call and (re)registers the internal option "/EBOM/ImportPartsMP".
  static void Initialize();
  // Uncounts the call; the last one removes the internal option.
  static void Finalize();

  static bool _importParts;
  static bool _translateAssemblyFeatures;
  static bool _translateAttributes;
  static bool _assemblyInfo;
  static bool _translateHidden;
  static bool _translateSuppressed;
  static bool _enableMissingComponentsData;
  static bool _importPartsMP;
  static bool _translateDocumentType;
  static std::int32_t _translatePName;
  static TORVString _partTargetDocumentExtension;
  static std::shared_ptr<TORVOption> _pImportPartsMP;

 private:
  static std::int32_t _usageCount;
};
