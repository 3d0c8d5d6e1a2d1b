#pragma once
#include <string>

class TORVEBOMDocument;

namespace torvebompy {

// A reading or writing E-BOM document from the library's factory, on one file, held
// (one reference) for the holder's lifetime. Throws RoadFailure when none can be made.
class CountedDocument {
 public:
  enum class Side { Reading, Writing };

  CountedDocument(Side side, const std::string& path);
  ~CountedDocument();
  CountedDocument(const CountedDocument&) = delete;
  CountedDocument& operator=(const CountedDocument&) = delete;

  TORVEBOMDocument* operator->() const noexcept { return m_document; }
  TORVEBOMDocument& Get() const noexcept { return *m_document; }

 private:
  TORVEBOMDocument* m_document = nullptr;
};

}  // namespace torvebompy
