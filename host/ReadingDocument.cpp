#include "host/ReadingDocument.h"

#include <unistd.h>

#include <memory>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "host/HostFailure.h"
#include "host/InputFile.h"
#include "host/ReadProgress.h"
#include "host/TreeText.h"
#include "platform/base/TORVFile.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {

ReadingDocument::ReadingDocument(const std::string& path) : m_path(path), m_size(CheckInputFile(path)) {
  TORVDocument* created = nullptr;
  if (TORVEBOMReaderCreateDocument(&created) != TORV_S_OK || created == nullptr)
    throw HostFailure("cannot read " + m_path + ": out of memory");
  m_document = static_cast<TORVEBOMDocument*>(created);
  m_document->RaiseReference();
  m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(FromUtf8(m_path)))));
}

ReadingDocument::~ReadingDocument() { m_document->LowerReference(); }

void ReadingDocument::Load(bool keepMissing, bool progress) {
  ReadHeader(keepMissing);
  ReadModel(progress);
}

void ReadingDocument::ReadHeader(bool keepMissing) {
  m_document->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(keepMissing));
  m_document->ProcessUserOptions();
  if (m_document->DoLoadHeader().IsFailure())
    throw HostFailure("cannot read " + m_path + ": an E-BOM file's name ends in .xml");
}

void ReadingDocument::ReadModel(bool progress) {
  TORVResult loaded;
  {
    ReadProgress shown(m_path, m_size, progress && ::isatty(STDERR_FILENO) == 1);
    loaded = m_document->DoLoad();
  }
  if (loaded.IsSuccess()) return;
  TORVEBOMObject* model = nullptr;
  m_document->GetEBOMObject(model);
  if (model == nullptr) throw HostFailure("cannot read " + m_path + ": it holds no E-BOM model");
  // The file was read, but the link pass found no root document or root assembly.
  if (loaded.GetCode() == TORV_E_NOTREADY) throw HostFailure("cannot read " + m_path + ": it has no root assembly");
  throw HostFailure("cannot read " + m_path + ": it is not a well-formed E-BOM file");
}

void ReadingDocument::Import(TORVEBOMAssemblyTree& tree) {
  TORVRepType type(TORVString(u"Assembly"));
  TORVImportRepresentation* made = nullptr;
  TORVResult result = m_document->GetKestrelImportRep(type, made);
  std::unique_ptr<TORVImportRepresentation> rep(made);
  if (result.IsFailure() || rep == nullptr)
    throw HostFailure("cannot read " + m_path + ": the import plug-in TORVEBOMAssemProcPool is not available");
  result = rep->Import(&tree);
  if (result.GetCode() == TORV_E_NOTREADY) throw HostFailure("cannot read " + m_path + ": it has no root assembly");
  if (result.IsFailure()) throw HostFailure("cannot read " + m_path + ": the import of its model failed");
}

}  // namespace ebomhost
