/*
 * Generates structures in memory, reads them back with expat and checks the tree that a reader
 * would find. Generate produces the text; Read parses it, with OnStart and OnEnd filling one Shape
 * through the parser's user data. Shape::open serves as a stack of the Child elements not yet
 * closed, from which depth and fan-out are derived. The tests compare these figures with the
 * requested options.
 */
#include <gtest/gtest.h>

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../BenchCapture.h"
#include "BenchStructure.h"
#include "BenchTextSink.h"

namespace {

// Each call starts from a new structure and capture, so nothing carries over between two calls
// with the same options.
std::string Generate(const BenchOptions& options) {
  BenchCapture capture;
  BenchStructure structure(options);
  BenchTextSink sink(capture.Stream());
  EXPECT_TRUE(structure.Write(sink));
  return capture.Text();
}

// What a reader of the generated file finds: the shape of the Child tree and the
// identifiers that RefLinks can reach.
struct Shape {
  bool wellFormed = false;
  std::string error;
  std::size_t children = 0;
  std::size_t maxDepth = 0;
  // Stays at SIZE_MAX when no Child has children of its own, so look at it only when largestFanOut
  // is above 0.
  std::size_t smallestFanOut = SIZE_MAX;
  std::size_t largestFanOut = 0;
  std::map<std::size_t, std::size_t> childrenByDepth;
  // A vector, because repeated links must count: its size is compared with the number of children.
  // The definitions below are sets, as only their presence matters.
  std::vector<std::string> refLinks;
  std::set<std::string> documents, references, partPaths;
  std::vector<std::size_t> open;  // children seen so far under each open Child
};

// Expat passes names and values in turn, ended by a null pointer. A missing attribute gives "",
// which callers store like a value. The result belongs to expat and must be copied before the
// handler returns.
const char* Attribute(const XML_Char** attributes, const char* name) {
  for (; *attributes != nullptr; attributes += 2)
    if (std::strcmp(attributes[0], name) == 0) return attributes[1];
  return "";
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Shape& shape = *static_cast<Shape*>(data);
  if (std::strcmp(name, "Child") == 0) {
    // The parent is counted before the new entry is pushed; the other way round, a Child would
    // count itself. For A holding B and C, A's entry goes 0, 1, 2, and OnEnd reads 2 as its
    // fan-out.
    if (!shape.open.empty()) ++shape.open.back();
    shape.open.push_back(0);
    ++shape.children;
    ++shape.childrenByDepth[shape.open.size()];
    shape.maxDepth = std::max(shape.maxDepth, shape.open.size());
  } else if (std::strcmp(name, "RefLink") == 0) {
    shape.refLinks.push_back(Attribute(attributes, "Id"));
  } else if (std::strcmp(name, "Document") == 0) {
    shape.documents.insert(Attribute(attributes, "Identifier"));
    if (std::strcmp(Attribute(attributes, "DocumentType"), "Part") == 0)
      shape.partPaths.insert(Attribute(attributes, "FilePath"));
  } else if (std::strcmp(name, "Reference") == 0) {
    shape.references.insert(Attribute(attributes, "Identifier"));
  }
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  Shape& shape = *static_cast<Shape*>(data);
  if (std::strcmp(name, "Child") != 0) return;
  std::size_t fanOut = shape.open.back();
  shape.open.pop_back();
  // Leaves are left out, or the smallest fan-out would be 0 in any finite tree.
  if (fanOut > 0) {
    shape.smallestFanOut = std::min(shape.smallestFanOut, fanOut);
    shape.largestFanOut = std::max(shape.largestFanOut, fanOut);
  }
}

Shape Read(const std::string& text) {
  Shape shape;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &shape);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  // The final 1 marks the text as complete, so a document cut short counts as an error. The length
  // goes in as an int, which limits the text to under 2 GiB.
  shape.wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  if (!shape.wellFormed) shape.error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return shape;
}

TEST(Structure, SameOptionsGiveTheSameBytesAndAnotherSeedOthers) {
  BenchOptions options;
  options.children = 2000;
  options.seed = 5;
  std::string first = Generate(options);
  EXPECT_EQ(Generate(options), first);
  options.seed = 6;
  EXPECT_NE(Generate(options), first);
}

class StructureTree : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(StructureTree, HoldsExactlyTheRequestedChildrenInSubAssembliesOfTwoToTwenty) {
  BenchOptions options;
  options.children = GetParam();
  Shape shape = Read(Generate(options));
  ASSERT_TRUE(shape.wellFormed) << shape.error;
  EXPECT_EQ(shape.children, options.children);
  EXPECT_LE(shape.maxDepth, static_cast<std::size_t>(BenchStructure::kMaxDepth));
  // With 0 or 1 children no Child has any below it, so there is nothing to check. Children at the
  // top level have no Child parent, and their number is not held to these limits.
  if (shape.largestFanOut > 0) {
    EXPECT_GE(shape.smallestFanOut, 2u);
    EXPECT_LE(shape.largestFanOut, 20u);
  }
  EXPECT_EQ(shape.refLinks.size(), options.children);
  // ASSERT ends the test at the first dangling link instead of reporting thousands.
  for (const std::string& id : shape.refLinks) {
    ASSERT_EQ(shape.documents.count(id), 1u) << "RefLink " << id << " names no definition";
    ASSERT_EQ(shape.references.count(id), 1u) << "RefLink " << id << " names no reference";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StructureTree, ::testing::Values(0, 1, 2, 3, 21, 1000, 30000));

TEST(Structure, LargeTreesMixNestingDepthsAndAverageAboutSixHundredBytesAChild) {
  BenchOptions options;
  options.children = 30000;
  std::string text = Generate(options);
  Shape shape = Read(text);
  ASSERT_TRUE(shape.wellFormed) << shape.error;
  // operator[] yields 0 for a depth that never occurred, so a gap fails the check.
  for (std::size_t depth = 1; depth <= 6; ++depth) EXPECT_GT(shape.childrenByDepth[depth], 0u) << "depth " << depth;
  // The average spreads the whole file, definitions included, over the children: 30000 of them
  // must give between 16.5 and 24 million bytes.
  double perChild = static_cast<double>(text.size()) / static_cast<double>(options.children);
  EXPECT_GT(perChild, 550.0);
  EXPECT_LT(perChild, 800.0);
}

TEST(Structure, DeepModeWritesOneChainAsDeepAsRequested) {
  BenchOptions options;
  options.children = 50000;
  options.deep = true;
  Shape shape = Read(Generate(options));
  ASSERT_TRUE(shape.wellFormed) << shape.error;
  EXPECT_EQ(shape.children, options.children);
  // Depth equal to the count, with no fan-out above 1, proves a single chain.
  EXPECT_EQ(shape.maxDepth, options.children);
  EXPECT_EQ(shape.largestFanOut, 1u);
}

TEST(Structure, PartFilesAreThoseThePartDefinitionsName) {
  BenchOptions options;
  options.children = 5000;
  BenchStructure structure(options);
  std::vector<std::string> paths = structure.PartFilePaths();
  Shape shape = Read(Generate(options));
  // Comparing sets ignores order and repeats.
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), shape.partPaths);
}

}  // namespace
