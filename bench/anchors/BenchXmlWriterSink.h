#pragma once
#include "BenchSink.h"

typedef struct _xmlTextWriter xmlTextWriter;

// Writes the benchmark structure with libxml2's text writer: the same elements,
// attributes, line ends and "%28.15lf" numbers as our text form, with the escaping,
// buffering and element bookkeeping that library does. Owns the writer it creates.
class BenchXmlWriterSink : public BenchSink {
 public:
  // A writer on the named file; Finish() reports false when it could not be created.
  explicit BenchXmlWriterSink(const char* path);
  ~BenchXmlWriterSink() override;
  BenchXmlWriterSink(const BenchXmlWriterSink&) = delete;
  BenchXmlWriterSink& operator=(const BenchXmlWriterSink&) = delete;

  void Header() override;
  void OpenAssembly(const BenchAssembly& assembly) override;
  void OpenChild(const BenchChild& child) override;
  void CloseChild() override;
  void CloseAssembly() override;
  void Definition(const BenchDefinition& definition) override;
  void Reference(const BenchReference& reference) override;
  void End() override;
  bool Finish() override;

 private:
  void Check(int written);
  void Start(const char* name);
  void EndElement();
  void Attribute(const char* name, std::string_view value);
  void Raw(const char* text);

  xmlTextWriter* m_writer;
  bool m_ok;
};
