/*
 * Feeds small glTF texts from memory to the part reader and checks that it gives either the placed
 * triangle or no triangle and a fitting error. Part builds a whole document around a few pieces,
 * so a case can replace one piece and keep the others valid. Read then runs the reader to its end
 * and gathers the count, the error and the last triangle.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plugins/gltf/TORVEBOMGltfPartReader.h"

namespace {

// One triangle (0,0,0) (1,0,0) (0,1,0) as float positions, then indices 0 1 2 as shorts.
const char* const kBuffer = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";

// The default buffer has 44 bytes: 36 for three positions of three 4-byte floats, 6 for three
// 2-byte indices, and 2 left over. The two buffer views cover bytes 0 to 35 and 36 to 41.
std::string Part(const std::string& nodes, const std::string& primitive, const std::string& accessors,
                 const std::string& buffer = std::string("{\"byteLength\":44,\"uri\":\"") + kBuffer + "\"}") {
  return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":" + nodes +
         ",\"meshes\":[{\"primitives\":[" + primitive + "]}],\"accessors\":" + accessors +
         ",\"bufferViews\":[{\"buffer\":0,\"byteLength\":36},{\"buffer\":0,\"byteOffset\":36,\"byteLength\":6}]"
         ",\"buffers\":[" + buffer + "]}";
}

const std::string kNodes = R"([{"mesh":0,"translation":[10,0,0]}])";
const std::string kPrimitive = R"({"attributes":{"POSITION":0},"indices":1})";
// In glTF, componentType 5126 is a float and 5123 an unsigned short.
const std::string kAccessors =
    R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}])";

struct Outcome {
  std::uint32_t triangles;
  std::string error;
  std::array<float, 9> last;
};

// Takes the text by value because fmemopen wants a writable buffer, which must live until fclose.
// The folder does not exist, so only a buffer embedded in the text can be read.
Outcome Read(std::string text) {
  std::FILE* file = fmemopen(text.data(), text.size(), "rb");
  TORVEBOMGltfPartReader reader(file, text.size(), "/nonexistent");
  Outcome outcome{0, "", {}};
  // Next overwrites the same array each time; the call that ends the loop must leave it alone, or
  // the last triangle would be lost.
  while (reader.Next(outcome.last)) {
  }
  outcome.triangles = reader.GetTriangleCount();
  outcome.error = reader.GetError();
  std::fclose(file);
  return outcome;
}

TEST(GltfPartReader, ReadsTheTrianglesOfItsSceneWithThePlacementsApplied) {
  const Outcome outcome = Read(Part(kNodes, kPrimitive, kAccessors));
  ASSERT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.triangles, 1u);
  // Each corner is moved by 10 along x: (1,0,0) becomes (11,0,0).
  EXPECT_EQ(outcome.last, (std::array<float, 9>{10, 0, 0, 11, 0, 0, 10, 1, 0}));
}

TEST(GltfPartReader, RefusesWhatItCannotReadSafelyWithOneSentence) {
  std::string deep = "{\"asset\":{\"version\":\"2.0\"},\"x\":";
  // The brackets are never closed, so the depth limit has to act before the broken end of the text
  // is noticed.
  for (int i = 0; i < 100; ++i) deep += "[";
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Two cases rest on sizes: four positions need 48 bytes of a 36-byte view, and with two
  // positions index 2 is one too far. The GLB text is given its length because it contains zero
  // bytes.
  const Case cases[] = {
      {"not JSON", "{\"asset\":", "its JSON is not valid"},
      {"glTF 1.0", R"({"asset":{"version":"1.0"}})", "is not glTF 2.0"},
      {"deep nesting", deep, "deeper than 64 levels"},
      {"wrong types", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":"zero"}]})",
       "names a mesh that does not exist"},
      {"buffer outside the part's folder", Part(kNodes, kPrimitive, kAccessors, R"({"byteLength":44,"uri":"../../etc/passwd"})"),
       "is not a file beside it"},
      {"buffer on the network", Part(kNodes, kPrimitive, kAccessors, R"({"byteLength":44,"uri":"http://example.invalid/b.bin"})"),
       "is not a file beside it"},
      {"buffer shorter than said", Part(kNodes, kPrimitive, kAccessors, std::string("{\"byteLength\":4000,\"uri\":\"") + kBuffer + "\"}"),
       "fewer bytes than its byte length"},
      {"index past the positions",
       Part(kNodes, kPrimitive,
            R"([{"bufferView":0,"componentType":5126,"count":2,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}])"),
       "an index past its positions"},
      {"accessor past its view",
       Part(kNodes, kPrimitive, R"([{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"}])"),
       "outside its buffer view"},
      {"sparse", Part(kNodes, kPrimitive, R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","sparse":{}}])"),
       "sparse"},
      {"lines", Part(kNodes, R"({"attributes":{"POSITION":0},"mode":1})", kAccessors), "mode 1, not triangles"},
      {"node cycle", Part(R"([{"mesh":0,"children":[1]},{"children":[0]}])", kPrimitive, kAccessors), "no tree"},
      {"no triangles", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[]}]})", "holds no triangles"},
      {"truncated GLB", std::string("glTF\x02\0\0\0\xff\0\0\0", 12) + std::string(20, ' '), "truncated"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Read(c.text);
    EXPECT_EQ(outcome.triangles, 0u) << c.what;
    // Looks for a fragment, so the rest of the sentence may change.
    EXPECT_NE(outcome.error.find(c.error), std::string::npos) << c.what << ": " << outcome.error;
  }
}

}  // namespace
