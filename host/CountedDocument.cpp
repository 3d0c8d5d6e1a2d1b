#include "host/CountedDocument.h"

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "host/HostFailure.h"
#include "host/TreeText.h"
#include "platform/base/TORVFile.h"

namespace ebomhost {

CountedDocument::CountedDocument(Kind kind, const std::string& path) {
  const bool reading = kind == Kind::kReading;
  TORVDocument* created = nullptr;
  std::uint32_t code = reading ? TORVEBOMReaderCreateDocument(&created) : TORVEBOMWriterCreateDocument(&created);
  if (code != TORV_S_OK || created == nullptr)
    throw HostFailure(std::string(reading ? "cannot read " : "cannot write ") + path + ": out of memory");
  m_document = static_cast<TORVEBOMDocument*>(created);
  m_document->RaiseReference();
  m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(FromUtf8(path)))));
}

CountedDocument::~CountedDocument() { m_document->LowerReference(); }

}  // namespace ebomhost
