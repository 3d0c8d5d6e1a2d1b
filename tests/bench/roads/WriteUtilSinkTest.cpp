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
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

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
  torvtest::MessageCapture quiet;  // the writer logs the locale at every header
  torvtest::ScratchFolder folder;
  const std::string file = folder / "out.xml";
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(TORVFilePath(TORVString(file.c_str()))), 1);
  BenchStructure structure(options);
  BenchWriteUtilSink sink(writer);
  ASSERT_TRUE(structure.Write(sink));
  std::string expected = Generated(options);
  std::string written = torvtest::ReadBytes(file);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

INSTANTIATE_TEST_SUITE_P(Structures, WriteUtilSinkCases,
                         ::testing::Values(Case{1, 1, false}, Case{500, 1, false}, Case{3000, 7, false},
                                           Case{3000, 12345, false}, Case{400, 3, true}));

TEST(WriteUtilSink, FinishReportsAWriterWithoutFile) {
  torvtest::MessageCapture quiet;  // the writer logs the locale at every header
  TORVXMLWriteUtil writer;  // never opened: every write fails
  BenchOptions options;
  options.children = 3;
  BenchStructure structure(options);
  BenchWriteUtilSink sink(writer);
  EXPECT_FALSE(structure.Write(sink));
}

}  // namespace
