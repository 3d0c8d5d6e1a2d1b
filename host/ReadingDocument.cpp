/*
 * Takes one E-BOM file from the path check through header and model to the import into a tree. The
 * order is ReadHeader, ReadModel, Import, with m_held carrying the library's messages from the
 * first to the second. ReadModel then decides their fate: released after a good load, or recorded
 * in m_failure and folded into one sentence after a bad one.
 */
#include "host/ReadingDocument.h"

#include <unistd.h>

#include <memory>

#include "frame/TORVEBOMDocument.h"
#include "host/FileFormats.h"
#include "host/output/ErrorStream.h"
#include "host/HostFailure.h"
#include "host/InputFile.h"
#include "host/ReadProgress.h"
#include "host/TreeImport.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {

// Members are initialised in declaration order, so CheckInputFile runs, and may throw, before a
// document is created.
ReadingDocument::ReadingDocument(const std::string& path, Verbosity verbosity)
    : m_path(path),
      m_size(CheckInputFile(path)),
      m_verbosity(verbosity),
      m_document(CountedDocument::Kind::kReading, path) {
  if (!m_document) throw HostFailure("cannot read " + path + ": out of memory");
}

void ReadingDocument::Load(bool keepMissing, bool progress) {
  ReadHeader(keepMissing);
  ReadModel(progress);
}

void ReadingDocument::ReadHeader(bool keepMissing) {
  // The option is set and processed ahead of DoLoadHeader, so it is in place for both the header
  // and the model.
  m_document->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(keepMissing));
  m_document->ProcessUserOptions();
  if (m_holdMessages) m_held = std::make_unique<HeldMessages>();
  if (m_document->DoLoadHeader().IsFailure())
    throw HostFailure("cannot read " + m_path + ": an E-BOM file's name ends in .xml");
}

void ReadingDocument::ReadModel(bool progress) {
  // Covers a call without a holder from ReadHeader, so that the load's own messages are still
  // held.
  if (m_held == nullptr && m_holdMessages) m_held = std::make_unique<HeldMessages>();
  if (m_held != nullptr) m_held->BeginLoad();
  TORVResult loaded;
  {
    ReadProgress shown(m_path, m_size, progress && ::isatty(STDERR_FILENO) == 1);
    loaded = m_document->DoLoad();
  }
  // Moved to a local so that the holder ends with this call, by return or by throw, and a later
  // read starts with a fresh one.
  std::unique_ptr<HeldMessages> held = std::move(m_held);
  if (loaded.IsSuccess()) {
    if (held != nullptr) held->ReleaseAfterLoad();
    return;
  }
  // Filled before the throw, so that a caller who catches the HostFailure can still ask Failure()
  // for the details.
  m_failure = std::make_unique<LoadFailure>();
  LoadFailure& failure = *m_failure;
  failure.path = m_path;
  failure.size = m_size;
  TORVEBOMObject* model = nullptr;
  m_document->GetEBOMObject(model);
  failure.hasModel = model != nullptr;
  failure.result = loaded;
  if (held != nullptr) {
    // Recorded before the holder releases or discards them.
    failure.messages = held->Held();
    if (m_verbosity == Verbosity::kVerbose)
      held->ReleaseAll();
    else
      held->Discard();
  }
  throw HostFailure(LoadFailureText(failure));
}

void ReadingDocument::Import(TORVEBOMAssemblyTree& tree) {
  // Qualified because the member DroppedLine hides the free function of that name.
  const std::string dropped = ebomhost::DroppedLine(ImportTree(m_document.Get(), m_path, tree));
  if (dropped.empty() || m_verbosity == Verbosity::kQuiet) return;
  m_droppedLine = m_path + ": " + dropped;
  if (m_holdMessages) ErrorStream::WriteLine(m_droppedLine);
}

void ReadTree(const std::string& file, const HostOptions& options, bool keepMissing, TORVEBOMAssemblyTree& tree) {
  // Another format is read completely by this call, so no reading document is opened for it.
  if (ReadOtherFormat(file, options, tree)) return;
  ReadingDocument reading(file, options.verbosity);
  reading.Load(keepMissing, options.verbosity != Verbosity::kQuiet);
  reading.Import(tree);
}

}  // namespace ebomhost
