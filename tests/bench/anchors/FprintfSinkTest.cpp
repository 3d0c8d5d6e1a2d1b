/*
 * Writes one generated structure through BenchTextSink and again through BenchFprintfSink, and
 * requires the same bytes from both. Each parameter row sets size, seed and shape. Both runs build
 * their own BenchStructure from the same options, so the comparison relies on equal options giving
 * equal content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../BenchCapture.h"
#include "BenchFprintfSink.h"
#include "BenchStructure.h"
#include "BenchTextSink.h"

namespace {

struct Case {
  const char* label;
  std::uint64_t children;
  std::uint64_t seed;
  bool deep;
};

class FprintfSink : public ::testing::TestWithParam<Case> {};

// The plain-fprintf floor only means something when it writes the generator's bytes.
TEST_P(FprintfSink, WritesTheGeneratorsBytes) {
  BenchOptions options;
  options.children = GetParam().children;
  options.seed = GetParam().seed;
  options.deep = GetParam().deep;
  BenchCapture fast, plain;
  BenchTextSink fastSink(fast.Stream());
  BenchFprintfSink plainSink(plain.Stream());
  ASSERT_TRUE(BenchStructure(options).Write(fastSink));
  ASSERT_TRUE(BenchStructure(options).Write(plainSink));
  std::string expected = fast.Text(), written = plain.Text();
  // The size check must come first: std::mismatch below gets no end for expected, so a longer
  // written text would be read past expected's end.
  ASSERT_EQ(written.size(), expected.size());
  // Comparing to a bool keeps a failure from printing both whole texts; the offset is reported
  // instead.
  EXPECT_TRUE(written == expected) << "first difference at byte "
                                   << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                          written.begin();
}

INSTANTIATE_TEST_SUITE_P(Files, FprintfSink,
                         ::testing::Values(Case{"empty", 0, 1, false}, Case{"one_child", 1, 1, false},
                                           Case{"tree_seed_1", 4000, 1, false}, Case{"tree_seed_2", 4000, 2, false},
                                           Case{"deep_chain", 3000, 7, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
