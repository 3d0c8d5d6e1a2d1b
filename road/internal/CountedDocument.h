#pragma once
#include <string>

class TORVEBOMDocument;

namespace torvroad {

// A reading or writing document from the library's factory, given its file and
// counted while the holder lives. A factory that makes none leaves the holder empty
// (false); the caller reports that in its own way, as Get() needs a document.
class CountedDocument {
 public:
  enum class Kind { kReading, kWriting };

  CountedDocument(Kind kind, const std::string& path);
  ~CountedDocument();
  CountedDocument(const CountedDocument&) = delete;
  CountedDocument& operator=(const CountedDocument&) = delete;

  explicit operator bool() const noexcept { return m_document != nullptr; }
  TORVEBOMDocument& Get() const { return *m_document; }
  TORVEBOMDocument* operator->() const { return m_document; }

 private:
  TORVEBOMDocument* m_document = nullptr;
};

}  // namespace torvroad
