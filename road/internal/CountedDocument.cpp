/*
 * Gets a reading or writing document from the library's factory, attaches its file and holds one
 * reference on it until destruction.
 */
#include "road/internal/CountedDocument.h"

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "platform/base/TORVFile.h"

namespace torvroad {

CountedDocument::CountedDocument(Kind kind, const std::string& path) {
  TORVDocument* created = nullptr;
  std::uint32_t code =
      kind == Kind::kReading ? TORVEBOMReaderCreateDocument(&created) : TORVEBOMWriterCreateDocument(&created);
  // After a failure m_document stays null, which makes the holder test false and leaves the
  // destructor nothing to lower.
  if (code != TORV_S_OK || created == nullptr) return;
  m_document = static_cast<TORVEBOMDocument*>(created);
  m_document->RaiseReference();
  m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path.data(), path.size(), "UTF-8")))));
}

CountedDocument::~CountedDocument() {
  if (m_document != nullptr) m_document->LowerReference();
}

}  // namespace torvroad
