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
#include "tests/support/TestFiles.h"

namespace plugintest {

inline TORVString Text(const std::string& text) { return TORVString(text.c_str()); }
inline std::string Utf8(const TORVString& text) { return text.toUTF8(); }

using torvtest::ScratchFolder;
using torvtest::MessageCapture;
using torvtest::ReadBytes;

// A counted document from the library's factory, held while the object lives.
class Document {
 public:
  explicit Document(bool reading) {
    TORVDocument* created = nullptr;
    EXPECT_EQ(reading ? TORVEBOMReaderCreateDocument(&created) : TORVEBOMWriterCreateDocument(&created), 0u);
    m_document = static_cast<TORVEBOMDocument*>(created);
    if (m_document != nullptr) m_document->RaiseReference();
  }
  ~Document() {
    if (m_document != nullptr) m_document->LowerReference();
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  TORVEBOMDocument* operator->() const { return m_document; }
  TORVEBOMDocument& operator*() const { return *m_document; }
  void Open(const std::string& path) {
    m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(Text(path)))));
  }

 private:
  TORVEBOMDocument* m_document = nullptr;
};

inline TORVRepType AssemblyType() { return TORVRepType(TORVString(u"Assembly")); }

// Puts the process-wide option back that the reading road sets.
struct MissingOptionGuard {
  bool before = TORVEBOMOptionDoc::_enableMissingComponentsData;
  ~MissingOptionGuard() { TORVEBOMOptionDoc::_enableMissingComponentsData = before; }
};

// The whole reading road: header, load, import. The load's result is in `load`.
inline TORVResult ReadTree(const std::string& path, bool keepMissing, TORVEBOMAssemblyTree& tree,
                           TORVResult* load = nullptr) {
  MissingOptionGuard guard;
  Document document(true);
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
  Document document(false);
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
