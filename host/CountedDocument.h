#pragma once
#include <string>

class TORVEBOMDocument;

namespace ebomhost {

// A reading or writing document from the library's factory, given its file and
// counted while the holder lives. A factory that makes none throws a HostFailure
// ("cannot read PATH: out of memory", or "cannot write ...").
class CountedDocument {
 public:
  enum class Kind { kReading, kWriting };

  CountedDocument(Kind kind, const std::string& path);
  ~CountedDocument();
  CountedDocument(const CountedDocument&) = delete;
  CountedDocument& operator=(const CountedDocument&) = delete;

  TORVEBOMDocument& Get() const { return *m_document; }
  TORVEBOMDocument* operator->() const { return m_document; }

 private:
  TORVEBOMDocument* m_document = nullptr;
};

}  // namespace ebomhost
