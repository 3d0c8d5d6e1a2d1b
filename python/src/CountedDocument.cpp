/*
 * Makes a reading or writing document through the library's factory, attaches a file handle for
 * the given path and ties one reference to the holder's lifetime.
 */
#include "CountedDocument.h"

#include "RoadFailure.h"
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "platform/base/TORVFile.h"

namespace torvebompy {

CountedDocument::CountedDocument(Side side, const std::string& path) {
  TORVDocument* created = nullptr;
  const std::uint32_t result =
      side == Side::Reading ? TORVEBOMReaderCreateDocument(&created) : TORVEBOMWriterCreateDocument(&created);
  // Throwing from the constructor means the destructor does not run, so LowerReference is never
  // called on a null document.
  if (result != 0 || created == nullptr) throw RoadFailure::Other("cannot open a document for " + path + ": out of memory");
  m_document = static_cast<TORVEBOMDocument*>(created);
  m_document->RaiseReference();
  m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path.data(), path.size(), "UTF-8")))));
}

CountedDocument::~CountedDocument() { m_document->LowerReference(); }

}  // namespace torvebompy
