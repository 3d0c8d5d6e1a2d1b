#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "BenchSink.h"
#include "platform/base/TORVString.h"

class TORVXMLWriteUtil;

// Writes the benchmark structure through our writer, with the calls an export plug-in
// makes, so that its file can be compared byte for byte with the generated one. The
// writer is borrowed and must have its file open; Finish closes that file. Texts of
// the structure's pools are turned into TORVString once, as a plug-in has them in its
// model; the texts rebuilt for every child are turned every time.
class BenchWriteUtilSink : public BenchSink {
 public:
  explicit BenchWriteUtilSink(TORVXMLWriteUtil& writer);
  ~BenchWriteUtilSink() override;

  void Header() override;
  void OpenAssembly(const BenchAssembly& assembly) override;
  void OpenChild(const BenchChild& child) override;
  void CloseChild() override;
  void CloseAssembly() override;
  void Definition(const BenchDefinition& definition) override;
  void Reference(const BenchReference& reference) override;
  void End() override;
  // Closes the file; false when the writer reports a failed open, write or close.
  bool Finish() override;

 private:
  // The text of a view into the structure's pools (stable for the structure's life).
  const TORVString& Pooled(std::string_view text);
  static TORVString Text(std::string_view text);

  struct ViewHash {
    std::size_t operator()(std::string_view view) const noexcept {
      return std::hash<const void*>()(view.data()) ^ view.size();
    }
  };
  struct SameView {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
      return a.data() == b.data() && a.size() == b.size();
    }
  };

  TORVXMLWriteUtil& m_writer;
  std::unordered_map<std::string_view, TORVString, ViewHash, SameView> m_pooled;
  const TORVString m_empty;
};
