/*
 * Feeds binary and ASCII STL bytes to the reader from memory and checks the triangle count, the
 * error sentence and one coordinate. Binary builds the bytes, Read drains the reader over a memory
 * stream and collects an Outcome, and the tests compare it. Errors are matched by a part of the
 * sentence, and one may come after triangles were already delivered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "plugins/gltf/TORVEBOMStlReader.h"

namespace {

// The promised and the written count are separate, so that a header can disagree with its body.
// The result has 84 + 50 * written bytes: header and count, then twelve floats and two attribute
// bytes per triangle.
std::string Binary(std::uint32_t promised, std::uint32_t written, float value = 1.0f, bool solidHeader = false) {
  std::string bytes(80, ' ');
  if (solidHeader) bytes.replace(0, 5, "solid");
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((promised >> (8 * i)) & 0xFF);
  for (std::uint32_t t = 0; t < written; ++t) {
    float values[12] = {0, 0, 1, 0, 0, 0, value, 0, 0, 0, value, 0};
    bytes.append(reinterpret_cast<const char*>(values), sizeof values);
    bytes += std::string(2, '\0');
  }
  return bytes;
}

const char* const kFacet =
    "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";

struct Outcome {
  std::uint32_t triangles;
  std::string error;
  float lastX;
};

Outcome Read(const std::string& bytes, const TORVEBOMGeometryLimits& limits = {}) {
  std::string copy = bytes.empty() ? std::string(1, '\0') : bytes;
  // Not every fmemopen accepts a length of zero, so empty input opens a single byte that the fgetc
  // below uses up; the reader is still told size 0.
  std::FILE* file = fmemopen(copy.data(), bytes.size() == 0 ? 1 : bytes.size(), "rb");
  if (bytes.empty()) std::fgetc(file);  // an empty stream
  TORVEBOMStlReader reader(file, bytes.size(), limits);
  // Three corners of x, y, z, so v[3] is the second corner's x, where Binary puts its value.
  std::array<float, 9> v{};
  Outcome outcome{0, "", 0.0f};
  while (reader.Next(v)) outcome.lastX = v[3];
  outcome.triangles = reader.GetTriangleCount();
  outcome.error = reader.GetError();
  std::fclose(file);
  return outcome;
}

struct Case {
  const char* what;
  std::string bytes;
  std::uint32_t triangles;
  const char* error;  // a part of the sentence, "" for none
};

TEST(StlReader, ReadsWhatIsThereAndNamesEveryFault) {
  const std::string facet(kFacet);
  // The truncated binary gives 0 although two triangles are present, because the fault is found
  // before the first is delivered; a missing endsolid shows only after its one triangle. In the
  // last case the bytes "zzzz" stand where the count belongs and read as 2054847098 triangles.
  const Case cases[] = {
      {"ascii", "solid a\n" + facet + facet + "endsolid a\n", 2, ""},
      {"ascii, two solids, upper case", "SOLID a\n" + facet + "ENDSOLID\nsolid b\n" + facet + "endsolid b", 2, ""},
      {"binary", Binary(3, 3), 3, ""},
      {"binary whose header begins with solid", Binary(2, 2, 1.0f, true), 2, ""},
      {"binary truncated", Binary(5, 2), 0, "truncated: its header promises 5 triangles"},
      {"binary with a NaN", Binary(1, 1, NAN), 0, "not finite"},
      {"binary with no triangles", Binary(0, 0), 0, "holds no triangles"},
      {"ascii ends inside a facet", "solid a\nfacet normal 0 0 1\n outer loop\n vertex 0 0", 0,
       "truncated: it ends inside a facet"},
      {"ascii without endsolid", "solid a\n" + facet, 1, "ends without \"endsolid\""},
      {"ascii nan", "solid a\nfacet normal 0 0 1 outer loop vertex nan 0 0", 0, "is no finite number"},
      {"ascii beyond float", "solid a\nfacet normal 0 0 1 outer loop vertex 1e39 0 0", 0, "is no finite number"},
      {"ascii junk", "solid a\nfacet normal 0 0 1 outer loop vortex 0 0 0", 0, "\"vertex\" expected"},
      {"ascii long word", "solid a\n" + std::string(1000, 'x'), 0, "a word longer than 128 characters"},
      {"ascii control bytes shown safely", "solid a\nendsolid\n\x1b[31m", 0, "\"?[31m\" after \"endsolid\""},
      {"ascii without triangles", "solid a\nendsolid a\n", 0, "holds no triangles"},
      {"empty", "", 0, "too short"},
      {"not stl", std::string(200, 'z'), 0, "triangles, more than the limit"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Read(c.bytes);
    EXPECT_EQ(outcome.triangles, c.triangles) << c.what;
    if (*c.error == '\0')
      EXPECT_EQ(outcome.error, "") << c.what;
    else
      EXPECT_NE(outcome.error.find(c.error), std::string::npos) << c.what << ": " << outcome.error;
  }
}

TEST(StlReader, KeepsToItsLimits) {
  TORVEBOMGeometryLimits limits;
  limits.maxTriangles = 2;
  EXPECT_NE(Read(Binary(3, 3), limits).error.find("more than the limit of 2"), std::string::npos);
  std::string ascii = "solid a\n";
  for (int i = 0; i < 3; ++i) ascii += kFacet;
  EXPECT_NE(Read(ascii + "endsolid\n", limits).error.find("more than the limit of 2 triangles"), std::string::npos);
  // Three triangles take 84 + 150 = 234 bytes: the raised count limit now lets them through, so
  // the byte limit has to stop them.
  limits.maxTriangles = 100;
  limits.maxBytes = 100;
  EXPECT_NE(Read(Binary(3, 3), limits).error.find("larger than the limit of 100 bytes"), std::string::npos);
}

TEST(StlReader, GivesTheVertexValues) {
  const Outcome outcome = Read(Binary(1, 1, 2.5f));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.lastX, 2.5f);
}

}  // namespace
