#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../BenchCapture.h"
#include "BenchStructure.h"
#include "BenchTextSink.h"
#include "BenchWriteUtilSink.h"
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVMessages.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

// A fresh folder under $TMPDIR (or /tmp) holding one output file, removed at the end.
class TempFile {
 public:
  TempFile() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/torvebom-roads-XXXXXX";
    if (::mkdtemp(&pattern[0]) != nullptr) m_folder = pattern;
    m_path = m_folder + "/out.xml";
  }
  ~TempFile() {
    std::remove(m_path.c_str());
    if (!m_folder.empty()) ::rmdir(m_folder.c_str());
  }
  const std::string& Path() const { return m_path; }
  std::string Text() const {
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string m_folder;
  std::string m_path;
};

// The writer logs the locale at every header; that line is not under test.
class QuietMessages : public TORVMessageSink {
 public:
  QuietMessages() : m_previous(TORVMessages::SetSink(this)) {}
  ~QuietMessages() override { TORVMessages::SetSink(m_previous); }
  void Receive(TORVMessageKind, const char*) override {}

 private:
  TORVMessageSink* m_previous;
};

std::string Generated(const BenchOptions& options) {
  BenchCapture capture;
  BenchStructure structure(options);
  BenchTextSink sink(capture.Stream());
  EXPECT_TRUE(structure.Write(sink));
  return capture.Text();
}

struct Case {
  std::uint64_t children;
  std::uint64_t seed;
  bool deep;
};

class WriteUtilSinkCases : public ::testing::TestWithParam<Case> {};

// The comparison of bench/compare rests on this: our writer, driven through the
// structure, writes exactly the generator's bytes (escapes, colours, layers, property
// sets, part and assembly definitions, both reference forms).
TEST_P(WriteUtilSinkCases, WritesTheGeneratorsBytes) {
  const Case& c = GetParam();
  BenchOptions options;
  options.children = c.children;
  options.seed = c.seed;
  options.deep = c.deep;
  QuietMessages quiet;
  TempFile file;
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(TORVFilePath(TORVString(file.Path().c_str()))), 1);
  BenchStructure structure(options);
  BenchWriteUtilSink sink(writer);
  ASSERT_TRUE(structure.Write(sink));
  std::string expected = Generated(options);
  std::string written = file.Text();
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

INSTANTIATE_TEST_SUITE_P(Structures, WriteUtilSinkCases,
                         ::testing::Values(Case{1, 1, false}, Case{500, 1, false}, Case{3000, 7, false},
                                           Case{3000, 12345, false}, Case{400, 3, true}));

TEST(WriteUtilSink, FinishReportsAWriterWithoutFile) {
  QuietMessages quiet;
  TORVXMLWriteUtil writer;  // never opened: every write fails
  BenchOptions options;
  options.children = 3;
  BenchStructure structure(options);
  BenchWriteUtilSink sink(writer);
  EXPECT_FALSE(structure.Write(sink));
}

}  // namespace
