#pragma once
#include <cstdio>
#include <string>

#include "BenchSink.h"

// Writes the benchmark structure in the writer's text form with nothing but the C
// library's formatted output ("%28.15lf" for every number): the floor that our writer
// is measured against. The stream is borrowed.
class BenchFprintfSink : public BenchSink {
 public:
  explicit BenchFprintfSink(std::FILE* out) : m_out(out) {}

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
  void Attribute(const char* name, std::string_view value);

  std::FILE* m_out;
  std::string m_value;
};
