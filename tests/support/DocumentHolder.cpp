/*
 * Obtains a document from the reader or writer factory and keeps one counted reference to it from
 * construction to destruction.
 */
#include "tests/support/DocumentHolder.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "platform/base/TORVFile.h"

namespace torvtest {

DocumentHolder::DocumentHolder(bool reading) {
  TORVDocument* created = nullptr;
  std::uint32_t code = reading ? TORVEBOMReaderCreateDocument(&created) : TORVEBOMWriterCreateDocument(&created);
  // Either sign of failure stops the program, so the other methods can use m_document without a
  // null check.
  if (code != 0 || created == nullptr) {
    std::fprintf(stderr, "the library's factory made no %s document (%#x)\n", reading ? "reading" : "writing",
                 static_cast<unsigned>(code));
    std::abort();
  }
  // The downcast is unchecked and relies on the factory making a TORVEBOMDocument.
  m_document = static_cast<TORVEBOMDocument*>(created);
  m_document->RaiseReference();
}

DocumentHolder::~DocumentHolder() { m_document->LowerReference(); }

void DocumentHolder::Open(const std::string& path) {
  m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path.data(), path.size(), nullptr)))));
}

}  // namespace torvtest
