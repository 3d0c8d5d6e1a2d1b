#pragma once
// Temporary files, message capture and document set-up shared by the frame tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "frame/TORVEBOMOptionDoc.h"
#include "platform/base/TORVFile.h"
#include "platform/base/TORVMessages.h"
#include "tests/support/TestFiles.h"

namespace frametest {

using TempDir = torvtest::ScratchFolder;
using torvtest::MessageCapture;


// A counted document from a factory, released when the test ends.
class DocumentHolder {
 public:
  explicit DocumentHolder(bool reading) {
    TORVDocument* created = nullptr;
    std::uint32_t code = reading ? TORVEBOMReaderCreateDocument(&created) : TORVEBOMWriterCreateDocument(&created);
    EXPECT_EQ(code, 0u);
    m_document = static_cast<TORVEBOMDocument*>(created);
    if (m_document != nullptr) m_document->RaiseReference();
  }
  ~DocumentHolder() {
    if (m_document != nullptr) m_document->LowerReference();
  }
  TORVEBOMDocument* operator->() const { return m_document; }
  TORVEBOMDocument* Get() const { return m_document; }
  void Open(const std::string& path) { m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path.c_str()))))); }

 private:
  TORVEBOMDocument* m_document = nullptr;
};

// Restores the process-wide option statics a test changes.
struct OptionGuard {
  bool missing = TORVEBOMOptionDoc::_enableMissingComponentsData;
  bool suppressed = TORVEBOMOptionDoc::_translateSuppressed;
  bool multiProcess = TORVEBOMOptionDoc::_importPartsMP;
  ~OptionGuard() {
    TORVEBOMOptionDoc::_enableMissingComponentsData = missing;
    TORVEBOMOptionDoc::_translateSuppressed = suppressed;
    TORVEBOMOptionDoc::_importPartsMP = multiProcess;
  }
};

}  // namespace frametest
