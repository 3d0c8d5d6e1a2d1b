#pragma once
#include <string>

class TORVEBOMDocument;

namespace torvtest {

// A counted reading or writing document from the library's factory, held while the
// holder lives. The program stops with a message when the factory makes none.
class DocumentHolder {
 public:
  explicit DocumentHolder(bool reading);
  ~DocumentHolder();
  DocumentHolder(const DocumentHolder&) = delete;
  DocumentHolder& operator=(const DocumentHolder&) = delete;

  TORVEBOMDocument* operator->() const { return m_document; }
  TORVEBOMDocument& operator*() const { return *m_document; }
  TORVEBOMDocument* Get() const { return m_document; }
  // Gives the document the file at `path` (UTF-8), as the framework does.
  void Open(const std::string& path);

 private:
  TORVEBOMDocument* m_document = nullptr;
};

}  // namespace torvtest
