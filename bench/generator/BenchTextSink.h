#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSink.h"

// Writes the benchmark structure in the writer's exact text form, as fast as this
// machine allows: one large buffer, numbers without the C library's formatted output.
// The stream is borrowed: the caller opens and closes it.
class BenchTextSink : public BenchSink {
 public:
  explicit BenchTextSink(std::FILE* out);
  ~BenchTextSink() override;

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
  void Put(std::string_view text);
  void Attribute(std::string_view name, std::string_view value);
  void Number(double value);
  void Flush();

  std::FILE* m_out;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
  bool m_ok = true;
  std::string m_escaped;
};
