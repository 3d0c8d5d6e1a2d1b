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

namespace frametest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = "/tmp/torvebom-frame-XXXXXX";
    if (mkdtemp(&pattern[0]) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
  }
  const std::string& Path() const { return m_path; }
  std::string Write(const std::string& name, const std::string& content) const {
    std::string file = m_path + "/" + name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::string m_path;
};

class MessageCapture : public TORVMessageSink {
 public:
  MessageCapture() { m_previous = TORVMessages::SetSink(this); }
  ~MessageCapture() override { TORVMessages::SetSink(m_previous); }
  void Receive(TORVMessageKind kind, const char* text) override { messages.emplace_back(kind, text); }
  int Count(TORVMessageKind kind, const std::string& part) const {
    int count = 0;
    for (const auto& message : messages)
      if (message.first == kind && message.second.find(part) != std::string::npos) ++count;
    return count;
  }
  std::vector<std::pair<TORVMessageKind, std::string>> messages;

 private:
  TORVMessageSink* m_previous;
};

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
