#pragma once
// The reading and writing roads of the E-BOM documents with the plug-ins loaded by
// name, a scratch folder and message capture, shared by the plug-in tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "frame/TORVEBOMOptionDoc.h"
#include "platform/base/TORVFile.h"
#include "platform/base/TORVMessages.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "tests/support/DocumentHolder.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/MissingComponentsOption.h"
#include "tests/support/TestFiles.h"

namespace plugintest {

inline TORVString Text(const std::string& text) { return TORVString(text.c_str()); }
inline std::string Utf8(const TORVString& text) { return text.toUTF8(); }

using torvtest::ScratchFolder;
using torvtest::MessageCapture;
using torvtest::ReadBytes;
using torvtest::DocumentHolder;

inline TORVRepType AssemblyType() { return TORVRepType(TORVString(u"Assembly")); }

// The whole reading road: header, load, import. The load's result is in `load`.
inline TORVResult ReadTree(const std::string& path, bool keepMissing, TORVEBOMAssemblyTree& tree,
                           TORVResult* load = nullptr) {
  torvtest::MissingComponentsOption restore;
  DocumentHolder document(true);
  document.Open(path);
  document->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(keepMissing));
  document->ProcessUserOptions();
  document->DoLoadHeader();
  TORVResult loaded = document->DoLoad();
  if (load != nullptr) *load = loaded;
  TORVRepType type = AssemblyType();
  TORVImportRepresentation* rep = nullptr;
  TORVResult result = document->GetKestrelImportRep(type, rep);
  std::unique_ptr<TORVImportRepresentation> owned(rep);
  if (result.IsFailure()) return result;
  return owned->Import(&tree);
}

// The whole writing road: export representation, Export, DoSave.
inline TORVResult WriteTree(const TORVEBOMAssemblyTree& tree, const std::string& path) {
  DocumentHolder document(false);
  document.Open(path);
  TORVRepType type = AssemblyType();
  TORVExportRepresentation* rep = nullptr;
  TORVResult result = document->GetKestrelExportRep(type, rep);
  std::unique_ptr<TORVExportRepresentation> owned(rep);
  if (result.IsFailure()) return result;
  result = owned->Export(const_cast<TORVEBOMAssemblyTree*>(&tree));
  if (result.IsFailure()) return result;
  return document->DoSave();
}

}  // namespace plugintest
